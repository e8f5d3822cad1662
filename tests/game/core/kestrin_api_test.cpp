/*
 * Exercises the client for the user registry against an HTTP server on loopback. The server runs
 * on its own thread and picks its answer by the user name, while the test steps frames until the
 * client's answer object reports done. Tests cover query encoding, hiding of the promo code in the
 * log, the difference between a false answer and an error, the internet probe and the lifetime of
 * the single instance. Each fixture has its own server, and the client is pointed to it before
 * use.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/kestrin_api.h"
#include "support/loopback_port.h"
#include "support/world_fixture.h"

namespace {

using game::KestrinAPI;
using ::testing::HasSubstr;

// The registry on loopback. The name looked up picks the answer; "slow" answers once released.
class RegistryServer {
 public:
  // The handlers run on the server's threads, so whatever they share with the test goes through
  // the mutex or the atomic flag.
  RegistryServer() {
    server_.Get("/findUser", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string name = Remember(request);
      if (name == "slow") {
        while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      if (name == "missing") {
        response.status = 404;
      } else if (name == "broken") {
        response.status = 500;
      } else if (name == "text") {
        response.set_content("<html>maintenance</html>", "text/html");
      } else if (name == "empty") {
        // A JSON object without a status; the client is expected to read this as false, not as an
        // error.
        response.set_content(R"({"balance":3})", "application/json");
      } else if (name == "odd") {
        // The status is present but is a string, which has to be an error rather than a truthy
        // value.
        response.set_content(R"({"status":"yes"})", "application/json");
      } else if (name == "list") {
        // Valid JSON, but an array instead of an object.
        response.set_content(R"([true])", "application/json");
      } else {
        // Any other name is known to the registry. The extra field checks that unknown members do
        // not disturb the client.
        response.set_content(name == "no" ? R"({"status":false})" : R"({"status":true,"extra":1})",
                             "application/json");
      }
    });
    server_.Get("/newUser", [this](const httplib::Request& request, httplib::Response& response) {
      Remember(request);
      if (request.get_param_value("username") == "taken") {
        response.status = 409;
        return;
      }
      response.set_content("created " + request.get_param_value("username") + " with " +
                               request.get_param_value("promocode"),
                           "text/plain");
    });
    server_.Get("/probe", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("ok", "text/plain");
    });
    // The system picks a free port, so test runs side by side do not collide. The port is known
    // before the thread starts to listen.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The loop after this holds the constructor until the server runs, so the first request of a
    // test finds it listening.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The handlers and the thread hold the address of this object, so a copy could not work.
  RegistryServer(const RegistryServer&) = delete;
  RegistryServer& operator=(const RegistryServer&) = delete;
  ~RegistryServer() {
    // Has to come first: a handler still waiting for the name "slow" would otherwise never return,
    // and stopping and joining the server would hang.
    released_ = true;
    server_.stop();
    thread_.join();
  }

  [[nodiscard]] std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The query as the server parsed it: each key's values.
  [[nodiscard]] std::multimap<std::string, std::string> LastParams() {
    // Returns a copy made under the lock, as a handler may write the next query at any time.
    const std::lock_guard lock(mutex_);
    return params_;
  }

 private:
  // Keeps only the latest lookup or registration, replacing the one before; the probe is not
  // recorded.
  std::string Remember(const httplib::Request& request) {
    const std::lock_guard lock(mutex_);
    params_ = request.params;
    return request.get_param_value("username");
  }

  httplib::Server server_;
  std::atomic<bool> released_{false};
  std::mutex mutex_;
  std::multimap<std::string, std::string> params_;
  int port_ = 0;
  std::thread thread_;
};

using testing_support::ClosedPort;

class KestrinAPITest : public testing_support::WorldTest {
 protected:
  // Every call sets both addresses again. A test that redirects them should therefore keep the
  // reference and not call this a second time.
  KestrinAPI& Api() {
    KestrinAPI& api = KestrinAPI::Instance();
    api.API_URL = server_.Base();
    api.probeUrl = server_.Base() + "/probe";
    return api;
  }
  void Await(const KestrinAPI::AnswerPtr& answer) {
    // The answer arrives from a real connection, so frames are stepped until it is done, with 240
    // as the limit that turns a hang into a failure.
    for (int frame = 0; frame < 240 && !answer->IsDone(); ++frame) Frames();
    ASSERT_TRUE(answer->IsDone());
  }
  [[nodiscard]] bool LoggedError(const std::string& text) {
    for (const auto& entry : world().GetLog().Entries()) {
      // Requires the Error level, so the same text logged as a warning or plain message does not
      // count.
      if (entry.level == engine::LogLevel::Error && entry.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  RegistryServer server_;
};

TEST_F(KestrinAPITest, NamesAndPromoCodesArriveAsOneQueryValueEach) {
  // Holds a space, the query's own separators, a percent sign and a two-byte UTF-8 letter.
  // Unescaped, the & would split it into two parameters and the + would arrive as a space.
  const std::string name = "a b&c=d+e%f\xC3\xA9";
  const auto lookup = Api().CheckUser(name);
  Await(lookup);
  EXPECT_EQ(server_.LastParams(), (std::multimap<std::string, std::string>{{"username", name}}));

  const auto registration = Api().NewUser(name, "PROMO +&=1");
  Await(registration);
  EXPECT_FALSE(registration->Failed());
  EXPECT_EQ(server_.LastParams(),
            (std::multimap<std::string, std::string>{{"promocode", "PROMO +&=1"}, {"username", name}}));
  // The server echoed the promo code; the log shows the answer without it.
  EXPECT_TRUE(Logged("[KestrinAPI] newUser: created " + name + " with ***"));
  // Searches every log entry, so the code may not slip out through a logged request either.
  for (const auto& entry : world().GetLog().Entries()) EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("PROMO")));
}

TEST_F(KestrinAPITest, ALookupAnswersTheStatusOrAnError) {
  struct Case {
    const char* name;
    std::optional<bool> value;
    const char* error;  // logged as an error, and the answer's error
  };
  // Three outcomes are kept apart: true, false, and no value together with an error. Wrong types,
  // broken JSON and HTTP error codes all belong to the last.
  const Case cases[] = {
      {"yes", true, ""},
      {"no", false, ""},
      {"empty", false, ""},
      {"odd", std::nullopt, "status is not true or false"},
      {"list", std::nullopt, "the answer is not a JSON object"},
      {"text", std::nullopt, "the answer is not JSON"},
      {"missing", std::nullopt, "404 Not Found"},
      {"broken", std::nullopt, "500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = Api().CheckUser(c.name);
    Await(answer);
    EXPECT_EQ(answer->value, c.value);
    EXPECT_THAT(answer->error, HasSubstr(c.error));
    if (*c.error != '\0') {
      EXPECT_TRUE(LoggedError(std::string("[KestrinAPI] findUser failed: ") + c.error));
    }
  }
}

TEST_F(KestrinAPITest, TransportFailuresAreErrorsNeverFalse) {
  KestrinAPI& api = Api();
  // Half a second is shorter than the 0.6 stepped below, and the server holds its answer back, so
  // the request must time out.
  api.timeoutSeconds = 0.5;
  const auto slow = api.CheckUser("slow");
  Seconds(0.6);
  ASSERT_TRUE(slow->IsDone());
  // Tests that the optional is empty. An optional holding false would count as true here and fail
  // the check.
  EXPECT_FALSE(slow->value);
  EXPECT_THAT(slow->error, HasSubstr("timed out"));

  // Nothing listens on this port, so both requests fail at the connection, before there is any
  // HTTP status.
  api.API_URL = "http://127.0.0.1:" + std::to_string(ClosedPort());
  const auto closed = api.CheckUser("yes");
  const auto registration = api.NewUser("someone", "code");
  Await(closed);
  Await(registration);
  EXPECT_FALSE(closed->value);
  EXPECT_TRUE(closed->Failed());
  EXPECT_TRUE(registration->Failed());
  EXPECT_TRUE(LoggedError("[KestrinAPI] newUser failed: "));

  // Back to the live server: a refusal with a status must be logged as an error like a lost
  // connection.
  api.API_URL = server_.Base();
  const auto taken = api.NewUser("taken", "code");
  Await(taken);
  EXPECT_TRUE(LoggedError("[KestrinAPI] newUser failed: 409 Conflict"));
}

TEST_F(KestrinAPITest, CheckInternetAnswersWhetherTheProbeAnswered) {
  KestrinAPI& api = Api();
  const auto reachable = api.CheckInternet();
  Await(reachable);
  EXPECT_EQ(reachable->value, true);

  api.probeUrl = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  const auto unreachable = api.CheckInternet();
  Await(unreachable);
  // Unlike a user lookup, the probe treats a failed connection as a regular answer: the value is
  // set, and it is false.
  EXPECT_EQ(unreachable->value, false);
  EXPECT_TRUE(Logged("[KestrinAPI] No internet: "));
}

TEST_F(KestrinAPITest, TheInstanceIsMadeOnceAndNeverADestroyedOne) {
  KestrinAPI& made = KestrinAPI::Instance();
  EXPECT_EQ(made.GetObject().Name(), "MongoDBManager");
  EXPECT_EQ(&KestrinAPI::Instance(), &made);
  // Destruction takes effect only at the end of the frame, so Instance has to pass over an object
  // already marked and make a new one.
  world().Destroy(made.GetObject());
  KestrinAPI& next = KestrinAPI::Instance();  // the old one is still there until the frame ends
  EXPECT_NE(&next, &made);
  Frames();
  // The end of the frame removes the first object and must not disturb its successor.
  EXPECT_EQ(&KestrinAPI::Instance(), &next);

  // One placed in the scene is the one found.
  world().Destroy(next.GetObject());
  Frames();
  // The former instance is gone by now, so Instance must pick up this component instead of
  // creating another.
  auto& placed = Make("Registry").AddComponent<KestrinAPI>();
  EXPECT_EQ(&KestrinAPI::Instance(), &placed);
}

}  // namespace
