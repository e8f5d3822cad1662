#pragma once

#include <functional>
#include <string>

#include "engine/time/routine.h"
#include "game/core/singleton_behaviour.h"
#include "services/http/http_request.h"
#include "services/http/http_response.h"

namespace game {

// Connectivity: a flag that a periodic check keeps from the last probe of a fixed web page and
// the device's reachability, and a way to send a request and hear its result. Dormant: nothing in
// the game starts the check or a probe; the main menu asks the device itself.
class InternetConnectionSystem : public SingletonBehaviour<InternetConnectionSystem> {
 public:
  static constexpr double kPollSeconds = 0.5;
  static constexpr double kRequestTimeoutSeconds = 10.0;

  // Seconds between two checks; set with the scene.
  float _checkConnectPerSeconds = 5.F;

  [[nodiscard]] bool HasAccessToInternet() const { return _internetEnabled; }
  [[nodiscard]] bool LastConnectionStatus() const { return _lastConnectionStatus; }

  // One step of the periodic check; schedules the next.
  void CheckConnection();
  // One probe of the configured page, when the app has focus and the device some network.
  void CheckInternetConnection();
  void RequestCallback(const services::HttpResponse& result);

  // A GET of `url`, looked at every half second until done, then the callback with its result.
  // Nothing is sent without the system (a warning says so).
  static void SendRequest(const std::string& url, std::function<void(const services::HttpResponse&)> callback);
  // The same, handing over the finished request itself.
  static void SendCountryRequest(const std::string& url, std::function<void(services::HttpRequest&)> callback);

 protected:
  void AfterInit() override;

 private:
  [[nodiscard]] bool DeviceHasNetwork() const;
  engine::Routine SendRequestAsync(std::string url, std::function<void(const services::HttpResponse&)> callback);
  engine::Routine SendCountryRequestAsync(std::string url, std::function<void(services::HttpRequest&)> callback);

  bool _lastConnectionStatus = false;
  bool _internetEnabled = false;
};

}  // namespace game
