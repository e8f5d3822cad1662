/*
 * Starts the product-analytics client from the loaded configuration. RunBeforeFirstScene only
 * registers Activate on the world's before-first-scene event; the configuration is read when
 * Activate runs, and without one the activation is skipped with a warning.
 */
#include "game/core/analytics_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/analytics/analytics_clients.h"
#include "services/analytics/analytics_config.h"

namespace game {

void AnalyticsManager::AnalyticsActivator::Activate() {
  const auto config = services::AnalyticsConfig::Load();
  if (!config) {
    // Analytics fails silently for the player; the log says why.
    engine::LogWarning("[Analytics] Product analytics not activated: no configured key");
    return;
  }
  services::ProductAnalyticsConfig settings;
  // The check above must stay ahead of this line, which dereferences the optional configuration.
  settings.apiKey = config->productApiKey;
  settings.crashReporting = true;
  settings.dataSending = true;
  settings.sessionTimeoutSeconds = 10;
  settings.locationTracking = false;
  settings.logs = false;
  settings.firstActivationAsUpdate = false;
  services::ProductAnalyticsClient::Current().Activate(settings);
}

void AnalyticsManager::AnalyticsActivator::RunBeforeFirstScene(engine::World& world) {
  world.Scenes().BeforeFirstSceneLoad().Add(&AnalyticsActivator::Activate);
}

}  // namespace game
