#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "services/http/http_client.h"
#include "support/loopback_port.h"
#include "support/world_fixture.h"

namespace services {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t kLimit = HttpClient::kMaxBodyBytes;

// A real HTTP server on a free loopback port, on its own thread. "/slow" answers only once released.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
    server_.Get("/exact", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kLimit, 'x'), "text/plain");
    });
    server_.Get("/large", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kLimit + 1, 'x'), "text/plain");
    });
    // No length announced: the body only turns out too large while it arrives.
    server_.Get("/large-chunked", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= kLimit + 4096) {
          sink.done();
        } else {
          const std::string chunk(4096, 'x');
          sink.write(chunk.data(), chunk.size());
        }
        return true;
      });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      response.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Release() { released_ = true; }

 private:
  httplib::Server server_;
  std::atomic<bool> released_{false};
  int port_ = 0;
  std::thread thread_;
};

using testing_support::ClosedPort;

// Answers one request with the bytes given, then hangs up.
class RawServer {
 public:
  explicit RawServer(std::string answer) : answer_(std::move(answer)) {
    listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listening_, 1);
    ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int connection = ::accept(listening_, nullptr, nullptr);
      if (connection < 0) return;
      char request[4096];
      [[maybe_unused]] const auto read = ::recv(connection, request, sizeof(request), 0);
      [[maybe_unused]] const auto sent = ::send(connection, answer_.data(), answer_.size(), 0);
      ::close(connection);
    });
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;
  ~RawServer() {
    ::shutdown(listening_, SHUT_RDWR);
    thread_.join();
    ::close(listening_);
  }
  [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string answer_;
  int listening_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A status line and half the body it announces.
class CutShortServer : public RawServer {
 public:
  CutShortServer() : RawServer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly some") {}
};

class HttpClientTest : public testing_support::WorldTest {
 protected:
  HttpClient& Http() { return HttpClient::Of(world()); }

  LoopbackServer server_;
};

struct AnswerCase {
  std::string path;
  HttpOutcome outcome;
  long status;
  std::size_t bodySize;
  std::string error;
};

TEST_F(HttpClientTest, LoopbackAnswersLandInTheNextFrame) {
  const std::vector<AnswerCase> cases = {
      {"/ok", HttpOutcome::Success, 200, 5, ""},
      {"/missing", HttpOutcome::HttpError, 404, 0, "HTTP 404"},
      {"/exact", HttpOutcome::Success, 200, kLimit, ""},
      {"/large", HttpOutcome::DataError, 200, 0, "larger than 65536 bytes"},
      {"/large-chunked", HttpOutcome::DataError, 200, 0, "larger than 65536 bytes"},
  };
  for (const AnswerCase& answer : cases) {
    SCOPED_TRACE(answer.path);
    const HttpRequest request = Http().Get(server_.Url(answer.path));
    EXPECT_FALSE(request.IsDone());
    Frames(1);
    ASSERT_TRUE(request.IsDone());
    const HttpResponse& response = request.Response();
    EXPECT_EQ(response.outcome, answer.outcome);
    EXPECT_EQ(response.statusCode, answer.status);
    EXPECT_EQ(response.body.size(), answer.bodySize);
    if (answer.error.empty()) {
      EXPECT_EQ(response.error, "");
    } else {
      EXPECT_THAT(response.error, HasSubstr(answer.error));
    }
    EXPECT_EQ(Http().InFlight(), 0u);
  }
  EXPECT_EQ(Http().Get(server_.Url("/ok")).Response().outcome, HttpOutcome::InProgress);
}

TEST_F(HttpClientTest, NoServerReachedIsAConnectionError) {
  const std::vector<std::string> urls = {
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok",  // refused
      "file:///etc/hostname",                                      // only http and https go out
      "not a url",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const HttpRequest request = Http().Get(url);
    Frames(1);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Response().outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(request.Response().statusCode, 0);
    EXPECT_NE(request.Response().error, "");
    EXPECT_EQ(request.Response().body, "");
  }
}

TEST_F(HttpClientTest, BodyCutShortIsADataError) {
  const CutShortServer cutShort;
  const HttpRequest request = Http().Get(cutShort.Url());
  Frames(1);
  ASSERT_TRUE(request.IsDone());
  EXPECT_EQ(request.Response().outcome, HttpOutcome::DataError);
  EXPECT_EQ(request.Response().statusCode, 200);
  EXPECT_NE(request.Response().error, "");
  EXPECT_EQ(request.Response().body, "");
}

TEST_F(HttpClientTest, TimeOutCountsOnTheWorldsRealClock) {
  Http().SetWaitForNetwork(false);
  world().GetClock().SetTimeScale(0);  // game time stands still; the time-out does not
  const HttpRequest request = Http().Get(server_.Url("/slow"), 0.5);
  world().StepFrames(4, 0.1);
  EXPECT_FALSE(request.IsDone());
  world().StepFrames(1, 0.1);
  ASSERT_TRUE(request.IsDone());
  EXPECT_EQ(request.Response().outcome, HttpOutcome::ConnectionError);
  EXPECT_THAT(request.Response().error, HasSubstr("timed out"));
  EXPECT_EQ(Http().InFlight(), 0u);
}

class Owner : public engine::Component {};

TEST_F(HttpClientTest, CallbackRunsOnceInTheNoticePhaseAndMayStartAnother) {
  std::vector<std::string> heard;
  Http().Get(server_.Url("/ok"), 5, nullptr, [&](const HttpResponse& first) {
    heard.push_back(first.body);
    Http().Get(server_.Url("/missing"), 5, nullptr,
               [&](const HttpResponse& second) { heard.push_back(std::to_string(second.statusCode)); });
  });
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"hello"});
  Frames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"hello", "404"}));
}

TEST_F(HttpClientTest, RequestGoesWithItsOwnerOrHandle) {
  Http().SetWaitForNetwork(false);
  engine::Object& object = Make("Owner");
  Owner& owner = object.AddComponent<Owner>();
  bool answered = false;
  Http().Get(server_.Url("/slow"), 5, &owner, [&](const HttpResponse&) { answered = true; });
  HttpRequest held = Http().Get(server_.Url("/slow"), 5);
  Frames(2);
  EXPECT_EQ(Http().InFlight(), 2u);

  world().Destroy(object);  // gone at the end of the next frame
  held = HttpRequest();
  EXPECT_EQ(Http().InFlight(), 1u);
  Frames(2);
  EXPECT_EQ(Http().InFlight(), 0u);
  server_.Release();
  Frames(10);
  EXPECT_FALSE(answered);
}

TEST_F(HttpClientTest, TheReasonPhraseIsTheStatusLinesOrElseTheStandardOne) {
  struct Case {
    std::string statusLine;
    long status;
    std::string reason;
  };
  const Case cases[] = {
      {"HTTP/1.1 404 Gone Fishing", 404, "Gone Fishing"},
      {"HTTP/1.1 503", 503, "Service Unavailable"},
      {"HTTP/1.1 503 ", 503, "Service Unavailable"},
      {"HTTP/1.1 299", 299, "Unknown Status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    RawServer raw(c.statusLine + "\r\nContent-Length: 2\r\n\r\nok");
    const HttpRequest request = Http().Get(raw.Url());
    for (int frame = 0; frame < 60 && !request.IsDone(); ++frame) Frames(1);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Response().statusCode, c.status);
    EXPECT_EQ(request.Response().reasonPhrase, c.reason);
  }
}

TEST_F(HttpClientTest, RequestsAreLoggedByMethodAndPathNeverTheQuery) {
  const HttpRequest request = Http().Get(server_.Url("/ok?username=Secret&promocode=Hidden#part"));
  const HttpRequest bare = Http().Get("http://user:pass@127.0.0.1:1");
  Frames(1);
  EXPECT_TRUE(Logged("[Http] GET /ok"));
  EXPECT_TRUE(Logged("[Http] GET /"));
  for (const auto& entry : world().GetLog().Entries()) {
    EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("Secret")));
    EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("Hidden")));
    EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("pass")));
  }
}

}  // namespace
}  // namespace services
