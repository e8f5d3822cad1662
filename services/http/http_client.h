#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_service.h"
#include "services/http/http_request.h"
#include "services/http/http_response.h"

namespace engine {
class Component;
}

namespace services {

// One world's HTTP: GETs on libcurl's multi interface, moved on in the world's service-notice
// phase, where they also end. Nothing runs on a thread of its own. Time-outs count on the world's
// real clock. While a request is in flight the phase waits for network activity up to the frame's
// length, so a reply from loopback lands in the frame after the request, the same on every run;
// a test that wants to step past a time-out at once turns the wait off.
class HttpClient : public engine::WorldService<HttpClient> {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr double kDefaultTimeout = 10.0;

  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Starts a GET of http or https. The request goes when the handle goes, done or not.
  [[nodiscard]] HttpRequest Get(const std::string& url, double timeoutSeconds = kDefaultTimeout);
  // The same, answered through done in the service-notice phase. With an owner (alive when asking),
  // the request is dropped unanswered once the owner is gone.
  void Get(const std::string& url, double timeoutSeconds, engine::Ref<engine::Component> owner,
           std::function<void(const HttpResponse&)> done);

  void SetWaitForNetwork(bool wait) { waitForNetwork_ = wait; }
  [[nodiscard]] bool WaitsForNetwork() const { return waitForNetwork_; }
  [[nodiscard]] std::size_t InFlight() const { return transfers_.size(); }

 private:
  friend class engine::WorldService<HttpClient>;
  friend class HttpRequest;
  struct Transfer;

  void OnAttach(engine::World& world);
  std::shared_ptr<HttpRequestState> Start(const std::string& url, double timeoutSeconds);
  void Cancel(HttpRequestState& state);
  void OnServiceNotices();
  void DropAbandoned();
  void Pump(double frameSeconds);
  void CollectFinished();

  void* multi_ = nullptr;  // the CURLM handle, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;  // in the order they were started
  bool waitForNetwork_ = true;
};

}  // namespace services
