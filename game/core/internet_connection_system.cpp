/*
 * Combines two facts into one connectivity flag: whether the last probe succeeded and whether the
 * device reports a network. CheckInternetConnection sends the probe and RequestCallback takes its
 * result, while CheckConnection only recombines the stored result with the device's state and
 * repeats itself on a timer. The static senders run their routines on the singleton instance,
 * where the request is polled and the callback then called.
 */
#include "game/core/internet_connection_system.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/http/http_client.h"
#include "services/http/web_addresses.h"

namespace game {

namespace {

// The request of `url`, or a handle never started (which reads as a connection error) when the
// client throws.
services::HttpRequest Start(engine::World& world, const std::string& url) {
  try {
    return services::HttpClient::Of(world).Get(url, InternetConnectionSystem::kRequestTimeoutSeconds);
  } catch (const std::exception& failure) {
    engine::LogWarning(std::string("[InternetConnectionSystem] Request failed to start: ") + failure.what());
    // The routines skip their wait for this handle and still call back, so the caller hears of the
    // failure.
    return {};
  }
}

}  // namespace

void InternetConnectionSystem::AfterInit() {
  GetObject().SetParent(nullptr);
  GetWorld().KeepAcrossScenes(GetObject());
}

bool InternetConnectionSystem::DeviceHasNetwork() const {
  return GetWorld().Device().reachability !=
         engine::DeviceProfile::NetworkReachability::NotReachable;
}

void InternetConnectionSystem::CheckConnection() {
  // No request goes out here: a lost network clears the flag at the next step, and a returning one
  // restores it from the old probe result.
  _internetEnabled = _lastConnectionStatus && DeviceHasNetwork();
  Invoke("CheckConnection", _checkConnectPerSeconds, [this] { CheckConnection(); });
}

void InternetConnectionSystem::CheckInternetConnection() {
  if (!GetWorld().HasFocus() || !DeviceHasNetwork()) {
    // _internetEnabled keeps its value until the next CheckConnection.
    _lastConnectionStatus = false;
    return;
  }
  SendRequest(services::WebAddresses::Of(GetWorld()).probeUrl,
              [this](const services::HttpResponse& result) { RequestCallback(result); });
}

void InternetConnectionSystem::RequestCallback(const services::HttpResponse& result) {
  _lastConnectionStatus = result.Succeeded();
  // The network is asked again, since it may have gone while the request ran.
  _internetEnabled = result.Succeeded() && DeviceHasNetwork();
}

void InternetConnectionSystem::SendRequest(const std::string& url,
                                           std::function<void(const services::HttpResponse&)> callback) {
  InternetConnectionSystem* system = Instance();
  if (system == nullptr) {
    engine::LogWarning("[InternetConnectionSystem] No connectivity system: " + url + " is not asked");
    // The callback is dropped uncalled, so a caller must not wait for it.
    return;
  }
  system->StartRoutine(system->SendRequestAsync(url, std::move(callback)));
}

void InternetConnectionSystem::SendCountryRequest(const std::string& url,
                                                  std::function<void(services::HttpRequest&)> callback) {
  InternetConnectionSystem* system = Instance();
  if (system == nullptr) {
    engine::LogWarning("[InternetConnectionSystem] No connectivity system: " + url + " is not asked");
    return;
  }
  system->StartRoutine(system->SendCountryRequestAsync(url, std::move(callback)));
}

// Both parameters are taken by value: the routine can outlive the caller's arguments, and a
// reference would dangle after the first wait.
engine::Routine InternetConnectionSystem::SendRequestAsync(
    std::string url, std::function<void(const services::HttpResponse&)> callback) {
  services::HttpRequest request = Start(GetWorld(), url);
  while (request.IsStarted() && !request.IsDone()) co_await engine::WaitRealSeconds(kPollSeconds);
  if (callback) callback(request.Response());
}

engine::Routine InternetConnectionSystem::SendCountryRequestAsync(
    std::string url, std::function<void(services::HttpRequest&)> callback) {
  services::HttpRequest request = Start(GetWorld(), url);
  while (request.IsStarted() && !request.IsDone()) co_await engine::WaitRealSeconds(kPollSeconds);
  // The reference is to this routine's local, so the callback must not keep it.
  if (callback) callback(request);
}

}  // namespace game
