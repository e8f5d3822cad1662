/*
 * Runs HTTP GET requests on one curl multi handle, driven from a per-frame hook. Start queues a
 * Transfer; the ServiceNotices hook then drops requests whose owner is gone, lets curl work,
 * applies time-outs, and last publishes answers and runs callbacks. A result waits in
 * Transfer::ended until that last step, so failures to start, time-outs and real answers all reach
 * the caller the same way. The HttpRequestState is shared with the request's holder and can
 * outlive the Transfer.
 */
#include "services/http/http_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>
#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace services {

namespace {

// Slack for frames that add up to a time-out in floating point.
constexpr double kTimeEpsilon = 1e-6;

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

// The address's path for the log: no scheme, host, user or query, which may hold what is private.
std::string LoggedPath(const std::string& url) {
  std::size_t start = 0;
  if (const std::size_t scheme = url.find("://"); scheme != std::string::npos) {
    start = url.find_first_of("/?#", scheme + 3);
  }
  if (start == std::string::npos) return "/";
  const std::size_t end = url.find_first_of("?#", start);
  std::string path = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return path.empty() ? "/" : path;
}

// The reason phrase of a status line "HTTP/1.1 404 Not Found"; empty when it has none.
std::string ReasonOf(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::size_t version = line.find(' ');
  if (version == std::string_view::npos) return {};
  // The phrase is whatever follows the second space. When it is empty, Outcome falls back on the
  // standard phrase for the status.
  const std::size_t code = line.find(' ', version + 1);
  if (code == std::string_view::npos) return {};
  return std::string(line.substr(code + 1));
}

}  // namespace

// Curl holds raw pointers to this object and its error buffer, so its address must not change
// while the handle lives: hence no copying, and storage behind unique_ptr.
struct HttpClient::Transfer {
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy != nullptr) {
      // A handle has to leave the multi handle before it is cleaned up.
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
  }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so body never exceeds the limit. This also catches answers that
    // did not declare their length, which CURLOPT_MAXFILESIZE_LARGE cannot refuse up front.
    if (transfer.body.size() + bytes > kMaxBodyBytes) {
      transfer.oversized = true;
      return 0;  // anything but `bytes` stops the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
  }

  // Keeps the last status line: an interim answer (100 Continue) comes before the real one.
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) transfer.reason = ReasonOf(line);
    return bytes;
  }

  // What the answer comes to once curl is done with it.
  [[nodiscard]] HttpResponse Outcome(CURLcode code) const {
    HttpResponse response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (response.statusCode > 0) {
      response.reasonPhrase = reason.empty() ? StandardReasonPhrase(response.statusCode) : reason;
    }
    const bool tooLarge = oversized || code == CURLE_FILESIZE_EXCEEDED;
    // The order of these cases decides the outcome: an error status wins over an oversized or
    // broken body, so a 500 whose body is too large is still an HttpError.
    if (response.statusCode > 0 && !IsSuccessStatus(response.statusCode)) {
      response.outcome = HttpOutcome::HttpError;
      response.error = fmt::format("HTTP {}", response.statusCode);
      // The body is passed on only when it arrived whole.
      if (code == CURLE_OK) response.body = body;
    } else if (tooLarge) {
      response.outcome = HttpOutcome::DataError;
      response.error = fmt::format("Body larger than {} bytes", kMaxBodyBytes);
    } else if (code == CURLE_OK && response.statusCode > 0) {
      response.outcome = HttpOutcome::Success;
      response.body = body;
    } else {
      // A status line came but the body did not: the transfer failed, not the connection.
      response.outcome = response.statusCode > 0 ? HttpOutcome::DataError : HttpOutcome::ConnectionError;
      response.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    }
    return response;
  }

  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequestState> state;
  double startedAt = 0;
  double timeout = 0;
  std::string body;
  std::string reason;
  bool oversized = false;
  char errorText[CURL_ERROR_SIZE] = {};
  // Set once the result is known, but not yet visible to the caller; it also exempts the transfer
  // from the time-out check.
  std::optional<HttpResponse> ended;
  // Tells "no owner was given" from "the owner has died", since the reference is empty in both
  // cases.
  bool owned = false;
  engine::Ref<engine::Component> owner;
  std::function<void(const HttpResponse&)> done;
};

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Requests still pending get a final answer and lose their pointer to this client; their
  // callbacks are not run. The transfers must go before the multi handle, because their
  // destructors still use it.
  for (const auto& transfer : transfers_) {
    transfer->state->client = nullptr;
    transfer->state->response = {HttpOutcome::ConnectionError, 0, "the client closed", "", ""};
  }
  transfers_.clear();
  if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
  curl_global_cleanup();
}

void HttpClient::OnAttach(engine::World& /*world*/) {
  AddFrameHook(engine::FramePhase::ServiceNotices, [this] { OnServiceNotices(); });
}

HttpRequest HttpClient::Get(const std::string& url, double timeoutSeconds) {
  return HttpRequest(Start(url, timeoutSeconds));
}

void HttpClient::Get(const std::string& url, double timeoutSeconds, engine::Ref<engine::Component> owner,
                     std::function<void(const HttpResponse&)> done) {
  Start(url, timeoutSeconds);
  // Start appends a transfer even when it fails, so the last one is always the one just made.
  Transfer& transfer = *transfers_.back();
  transfer.owned = owner.Get() != nullptr;
  transfer.owner = std::move(owner);
  transfer.done = std::move(done);
}

std::shared_ptr<HttpRequestState> HttpClient::Start(const std::string& url, double timeoutSeconds) {
  engine::LogTo(GetWorld(), engine::LogLevel::Info, "[Http] GET " + LoggedPath(url));
  auto& transfer = *transfers_.emplace_back(std::make_unique<Transfer>());
  transfer.state = std::make_shared<HttpRequestState>();
  transfer.state->client = this;
  transfer.startedAt = GetWorld().GetClock().RealTime();
  // NaN and negative values become 0. Such a request gets a single pass of the hook: it times out
  // there unless curl finishes it in that same pass.
  transfer.timeout = std::isnan(timeoutSeconds) ? 0.0 : std::max(0.0, timeoutSeconds);
  transfer.multi = Multi(multi_);
  transfer.easy = multi_ != nullptr ? curl_easy_init() : nullptr;
  CURL* easy = transfer.easy;
  if (easy == nullptr) {
    // The failure is stored rather than reported at once, so the caller hears of it from the next
    // hook, never from inside Get.
    transfer.ended = HttpResponse{HttpOutcome::ConnectionError, 0, "could not start the request", "", ""};
    return transfer.state;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A fresh connection each time: what a request meets does not hang on the one before it.
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
  // Lets CollectFinished get from a curl handle back to its Transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    // Cleared so that the destructor neither removes a handle that was never added nor frees it
    // twice.
    transfer.easy = nullptr;
    transfer.ended = HttpResponse{HttpOutcome::ConnectionError, 0, "could not start the request", "", ""};
  }
  return transfer.state;
}

void HttpClient::Cancel(HttpRequestState& state) {
  state.client = nullptr;
  // Destroying the Transfer also takes its handle out of curl, and its callback goes with it
  // unrun.
  std::erase_if(transfers_, [&state](const auto& transfer) { return transfer->state.get() == &state; });
}

void HttpClient::OnServiceNotices() {
  DropAbandoned();
  if (transfers_.empty()) return;
  Pump(GetWorld().GetClock().UnscaledDeltaTime());
  const double now = GetWorld().GetClock().RealTime();
  for (const auto& transfer : transfers_) {
    // Time-outs are judged after Pump, so an answer arriving in this frame beats a time-out due in
    // it. With a start at 10.0 and a time-out of 0.5, a clock of 10.4999999 already counts as
    // expired thanks to the epsilon.
    if (transfer->ended || now - transfer->startedAt + kTimeEpsilon < transfer->timeout) continue;
    HttpResponse response;
    // The status may have arrived before the time ran out; it is reported even though the outcome
    // is ConnectionError.
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (response.statusCode > 0) response.reasonPhrase = StandardReasonPhrase(response.statusCode);
    response.outcome = HttpOutcome::ConnectionError;
    response.error = fmt::format("Request timed out after {} s", transfer->timeout);
    transfer->ended = std::move(response);
  }
  // Every answer is in place before any callback runs: a callback may start or drop requests.
  std::vector<std::unique_ptr<Transfer>> ended;
  for (auto& transfer : transfers_) {
    if (!transfer->ended) continue;
    transfer->state->client = nullptr;
    transfer->state->response = *transfer->ended;
    // Moving leaves a null entry that the erase below removes. Callbacks then run off the local
    // list, so a Get from inside one can grow transfers_ without upsetting the loop.
    ended.push_back(std::move(transfer));
  }
  std::erase(transfers_, nullptr);
  for (const auto& transfer : ended) {
    // The owner is tested again here because an earlier callback in this loop may have destroyed
    // it.
    if (transfer->done && (!transfer->owned || transfer->owner)) transfer->done(transfer->state->response);
  }
}

void HttpClient::DropAbandoned() {
  std::erase_if(transfers_, [](const auto& transfer) {
    if (!transfer->owned || transfer->owner) return false;
    transfer->state->client = nullptr;
    return true;
  });
}

void HttpClient::Pump(double frameSeconds) {
  using Clock = std::chrono::steady_clock;
  // With waitForNetwork_ set, the loop may block for up to one frame's unscaled time; otherwise
  // curl gets one non-blocking pass.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(waitForNetwork_ ? frameSeconds : 0.0));
  for (;;) {
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    CollectFinished();
    if (running == 0 || !waitForNetwork_) return;
    // Cut to whole milliseconds, so less than 1 ms left ends the loop instead of polling with a
    // zero wait. The poll returns early when a socket becomes active.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(left), nullptr);
  }
}

void HttpClient::CollectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* user = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
    auto& transfer = *static_cast<Transfer*>(user);
    // Only the result is stored here. The handle stays in the multi handle until the Transfer is
    // destroyed, as removing it would invalidate the message being read.
    transfer.ended = transfer.Outcome(message->data.result);
  }
}

}  // namespace services
