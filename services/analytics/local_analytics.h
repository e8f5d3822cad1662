#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/analytics_clients.h"

namespace engine {
class World;
}

namespace services {

// Both analytics services standing in on the device: every call that would reach a service is
// recorded in order; while "unreachable", calls are dropped and only counted.
class LocalAnalytics {
 public:
  struct Call {
    double time = 0;  // real seconds
    std::string client;     // "product" or "events"
    std::string operation;  // "activate", "event", "design", "resource", "ad"...
    std::string name;       // what the call names: the event, the attribute, the placement
    std::vector<std::pair<std::string, std::string>> values;
  };

  explicit LocalAnalytics(engine::World& world);
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;
  ~LocalAnalytics();

  // The world's stand-in, made on first use.
  static LocalAnalytics& Of(engine::World& world);
  [[nodiscard]] static LocalAnalytics* Find(engine::World& world);

  [[nodiscard]] ProductAnalyticsClient& Product();
  [[nodiscard]] EventAnalyticsClient& Events();

  [[nodiscard]] bool Unreachable() const { return unreachable_; }
  void SetUnreachable(bool unreachable) { unreachable_ = unreachable; }
  [[nodiscard]] bool ProductActive() const { return productActive_; }
  [[nodiscard]] bool EventsInitialized() const { return eventsInitialized_; }
  [[nodiscard]] int Dropped() const { return dropped_; }
  [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }
  // The calls of this operation and name, in order.
  [[nodiscard]] std::vector<Call> CallsOf(const std::string& operation, const std::string& name) const;

 private:
  class ProductStandIn;
  class EventsStandIn;

  void Record(const char* client, const char* operation, std::string name,
              std::vector<std::pair<std::string, std::string>> values = {});

  engine::World& world_;
  std::unique_ptr<ProductStandIn> product_;
  std::unique_ptr<EventsStandIn> events_;
  bool unreachable_ = false;
  bool productActive_ = false;
  bool eventsInitialized_ = false;
  int dropped_ = 0;
  std::vector<Call> calls_;
};

// "unreachable=yes|no". False, and why in *error, changes nothing.
bool ApplyAnalyticsSetting(bool& unreachable, const std::string& key, const std::string& value, std::string* error);

// One call as the console lists it: `events design "Playtime:10_min" value=1`.
[[nodiscard]] std::string Describe(const LocalAnalytics::Call& call);

}  // namespace services
