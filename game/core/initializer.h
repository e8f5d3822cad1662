#pragma once

#include "game/core/singleton_behaviour.h"

namespace game {

// Prepares the process-wide libraries once per run of the app.
class Initializer : public SingletonBehaviour<Initializer> {
 public:
  // From the analytics system's first frame to starting event analytics.
  static constexpr double EventAnalyticsDelay = 0.5;
  // From the connectivity system's first frame to its country check.
  static constexpr double CountryInitializeTime = 3.0;

  static constexpr int TargetFrameRate = 60;
  static constexpr int TweenCapacity = 1250;
  static constexpr int SequenceCapacity = 580;

 protected:
  void AfterInit() override;
};

}  // namespace game
