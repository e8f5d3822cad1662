#include "services/analytics/local_analytics.h"

#include <fmt/format.h>

#include "engine/core/world.h"

namespace services {

namespace {

// A null pointer in a world's slot means that no recorder has been made for it yet; Of fills the
// slot and Find leaves it as it is.
const engine::WorldLocal<std::unique_ptr<LocalAnalytics>> installed;

const char* OnOff(bool on) { return on ? "on" : "off"; }

// The g format drops trailing zeros and keeps six significant digits: 1.0 gives "1", 0.5 gives
// "0.5" and 1234567 gives "1.23457e+06".
std::string Number(float value) { return fmt::format("{:g}", value); }

}  // namespace

const char* ToString(ResourceFlow flow) { return flow == ResourceFlow::Source ? "source" : "sink"; }

const char* ToString(AdAction action) { return action == AdAction::Show ? "show" : "reward received"; }

const char* ToString(AdType type) {
  switch (type) {
    case AdType::Interstitial: return "interstitial";
    case AdType::RewardedVideo: return "rewarded video";
    case AdType::Banner: return "banner";
  }
  // Reached only by a value outside the enumerators; the switch has no default, and the function
  // must still return a string.
  return "interstitial";
}

class LocalAnalytics::ProductStandIn final : public ProductAnalyticsClient {
 public:
  explicit ProductStandIn(LocalAnalytics& owner) : owner_(owner) {}

  void Activate(const ProductAnalyticsConfig& config) override {
    // The flag is set only by an activation that got through with a key, so after a failed attempt
    // the next one is handled in full rather than marked as ignored.
    if (owner_.productActive_) {
      owner_.Record("product", "activate again", "", {{"ignored", "yes"}});
      return;
    }
    // The key is a credential: only whether one came is kept.
    owner_.Record("product", "activate", "",
                  {{"apiKey", config.apiKey.empty() ? "missing" : "given"},
                   {"crashReporting", OnOff(config.crashReporting)},
                   {"dataSending", OnOff(config.dataSending)},
                   {"sessionTimeout", fmt::format("{} s", config.sessionTimeoutSeconds)},
                   {"locationTracking", OnOff(config.locationTracking)},
                   {"logs", OnOff(config.logs)},
                   {"firstActivationAsUpdate", OnOff(config.firstActivationAsUpdate)}});
    // While unreachable, Record has just dropped the call, so the client stays inactive and a
    // later Activate can still succeed.
    if (!owner_.unreachable_ && !config.apiKey.empty()) owner_.productActive_ = true;
  }

  void ReportEvent(const std::string& name, const std::string& attributesJson) override {
    owner_.Record("product", "event", name, {{"attributes", attributesJson}});
  }

  void ReportProfileAttribute(const std::string& name, const std::string& value) override {
    owner_.Record("product", "profile attribute", name, {{"value", value}});
  }

 private:
  LocalAnalytics& owner_;
};

class LocalAnalytics::EventsStandIn final : public EventAnalyticsClient {
 public:
  explicit EventsStandIn(LocalAnalytics& owner) : owner_(owner) {}

  void Initialize(const std::string& gameKey, const std::string& secretKey) override {
    const bool keys = !gameKey.empty() && !secretKey.empty();
    owner_.Record("events", "initialize", "", {{"keys", keys ? "given" : "missing"}});
    // Nothing guards against a second Initialize: it is recorded again, and one with missing keys
    // does not clear a flag that was set earlier.
    if (!owner_.unreachable_ && keys) owner_.eventsInitialized_ = true;
  }

  void DesignEvent(const std::string& name, float value) override {
    if (Ready()) owner_.Record("events", "design", name, {{"value", Number(value)}});
  }

  void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                     const std::string& itemId) override {
    if (Ready()) {
      owner_.Record("events", "resource", currency,
                    {{"flow", ToString(flow)}, {"amount", Number(amount)}, {"itemType", itemType}, {"itemId", itemId}});
    }
  }

  void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override {
    if (Ready()) {
      owner_.Record("events", "ad", placement,
                    {{"action", ToString(action)}, {"type", ToString(type)}, {"network", network}});
    }
  }

 private:
  // Before the client is initialised an event goes nowhere.
  bool Ready() {
    // An unreachable service also answers true, so that the call goes on to Record, which counts
    // the drop. Each lost event is thus counted once: here when it came before initialisation,
    // there when the service is unreachable.
    if (owner_.eventsInitialized_ || owner_.unreachable_) return true;
    ++owner_.dropped_;
    return false;
  }

  LocalAnalytics& owner_;
};

LocalAnalytics::LocalAnalytics(engine::World& world)
    : world_(world),
      product_(std::make_unique<ProductStandIn>(*this)),
      events_(std::make_unique<EventsStandIn>(*this)) {}

LocalAnalytics::~LocalAnalytics() = default;

LocalAnalytics& LocalAnalytics::Of(engine::World& world) {
  // The slot is taken by reference, so the new recorder is stored in the world itself and later
  // calls find the same one.
  auto& slot = installed.Get(world);
  if (slot == nullptr) slot = std::make_unique<LocalAnalytics>(world);
  return *slot;
}

// Gives null when the world has no recorder yet, which lets a caller look without creating one.
LocalAnalytics* LocalAnalytics::Find(engine::World& world) { return installed.Get(world).get(); }

ProductAnalyticsClient& LocalAnalytics::Product() { return *product_; }
EventAnalyticsClient& LocalAnalytics::Events() { return *events_; }

// Both texts must match exactly, and the result holds copies, so it stays valid when more calls
// are recorded.
std::vector<LocalAnalytics::Call> LocalAnalytics::CallsOf(const std::string& operation,
                                                          const std::string& name) const {
  std::vector<Call> found;
  for (const Call& call : calls_) {
    if (call.operation == operation && call.name == name) found.push_back(call);
  }
  return found;
}

// Every recorded call passes through here, so the unreachable switch is applied in one place. A
// dropped call leaves only the higher counter behind, with no time or values.
void LocalAnalytics::Record(const char* client, const char* operation, std::string name,
                            std::vector<std::pair<std::string, std::string>> values) {
  if (unreachable_) {
    ++dropped_;
    return;
  }
  calls_.push_back(Call{world_.GetClock().UnscaledTime(), client, operation, std::move(name), std::move(values)});
}

ProductAnalyticsClient& ProductAnalyticsClient::Of(engine::World& world) { return LocalAnalytics::Of(world).Product(); }
ProductAnalyticsClient& ProductAnalyticsClient::Current() { return Of(engine::World::Current()); }
EventAnalyticsClient& EventAnalyticsClient::Of(engine::World& world) { return LocalAnalytics::Of(world).Events(); }
EventAnalyticsClient& EventAnalyticsClient::Current() { return Of(engine::World::Current()); }

// The target is written only after both the key and the value have been accepted, so a refusal
// leaves it as it was. The error pointer may be null.
bool ApplyAnalyticsSetting(bool& unreachable, const std::string& key, const std::string& value, std::string* error) {
  if (key != "unreachable") {
    if (error != nullptr) *error = "unknown key '" + key + "' (unreachable)";
    return false;
  }
  if (value != "yes" && value != "no") {
    if (error != nullptr) *error = "unreachable takes yes or no, not '" + value + "'";
    return false;
  }
  unreachable = value == "yes";
  return true;
}

// A design event "Playtime" with value 1 at 12.34 seconds reads: 12.3 s events design "Playtime"
// value=1. An empty name, as in an activation, leaves out the quoted part.
std::string Describe(const LocalAnalytics::Call& call) {
  std::string text = fmt::format("{:.1f} s {} {}", call.time, call.client, call.operation);
  if (!call.name.empty()) text += fmt::format(" \"{}\"", call.name);
  for (const auto& [key, value] : call.values) text += fmt::format(" {}={}", key, value);
  return text;
}

}  // namespace services
