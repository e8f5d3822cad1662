#pragma once

#include <string>

namespace engine {
class World;
}

namespace services {

// The product-analytics client's activation settings.
struct ProductAnalyticsConfig {
  std::string apiKey;  // a credential, never recorded or logged
  bool crashReporting = true;
  bool dataSending = true;
  int sessionTimeoutSeconds = 10;  // inactivity before a new visit counts
  bool locationTracking = false;
  bool logs = false;
  bool firstActivationAsUpdate = false;
};

// Product analytics: events and profile attributes of one app install. Nothing is answered back.
class ProductAnalyticsClient {
 public:
  ProductAnalyticsClient() = default;
  ProductAnalyticsClient(const ProductAnalyticsClient&) = delete;
  ProductAnalyticsClient& operator=(const ProductAnalyticsClient&) = delete;
  virtual ~ProductAnalyticsClient() = default;

  // The world's client (the local stand-in).
  static ProductAnalyticsClient& Of(engine::World& world);
  static ProductAnalyticsClient& Current();

  // Once per run; later calls are ignored.
  virtual void Activate(const ProductAnalyticsConfig& config) = 0;
  // The event with its attributes as one JSON object text.
  virtual void ReportEvent(const std::string& name, const std::string& attributesJson) = 0;
  virtual void ReportProfileAttribute(const std::string& name, const std::string& value) = 0;
};

enum class ResourceFlow { Source, Sink };
enum class AdAction { Show, RewardReceived };
enum class AdType { Interstitial, RewardedVideo, Banner };
[[nodiscard]] const char* ToString(ResourceFlow flow);
[[nodiscard]] const char* ToString(AdAction action);
[[nodiscard]] const char* ToString(AdType type);

// Event analytics: design, resource and ad events. Nothing is answered back.
class EventAnalyticsClient {
 public:
  EventAnalyticsClient() = default;
  EventAnalyticsClient(const EventAnalyticsClient&) = delete;
  EventAnalyticsClient& operator=(const EventAnalyticsClient&) = delete;
  virtual ~EventAnalyticsClient() = default;

  static EventAnalyticsClient& Of(engine::World& world);
  static EventAnalyticsClient& Current();

  // The keys are credentials, never recorded or logged. Events before it are dropped.
  virtual void Initialize(const std::string& gameKey, const std::string& secretKey) = 0;
  virtual void DesignEvent(const std::string& name, float value) = 0;
  virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId) = 0;
  virtual void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) = 0;
};

}  // namespace services
