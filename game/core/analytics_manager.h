#pragma once

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace game {

// Product analytics. The component itself does nothing; its activator starts the client once per
// run of the app, before the first scene loads.
class AnalyticsManager : public engine::Component {
 public:
  class AnalyticsActivator {
   public:
    // Activates the product-analytics client with the configured key; run before the first scene.
    static void Activate();
    // Makes Activate run before the world's first scene.
    static void RunBeforeFirstScene(engine::World& world);
  };
};

}  // namespace game
