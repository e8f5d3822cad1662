#pragma once

#include "game/core/singleton_behaviour.h"

namespace game {

// The kinds of pulse a caller asks for.
enum class VibrationTypes {
  Light = 0,
  Medium = 1,
  Heavy = 2,
  Click = 3,
  VeryLight = 4,
  VeryVeryLight = 5,
  Explode = 6,
  Ringtone = 7,
};

// Haptic pulses, when the player wants them and not closer together than the minimum interval.
class VibrateSystem : public SingletonBehaviour<VibrateSystem> {
 public:
  // The least game time between two pulses, in seconds; set with the scene.
  float _minTimeBwVibration = 0.f;

  // A kind outside the table plays nothing but still counts as the last pulse.
  void TryToVibrate(VibrationTypes kind);

 protected:
  void AfterInit() override {}

 private:
  // Starts at 0, so nothing plays before the first interval has passed.
  float _lastVibrationTime = 0.f;
};

}  // namespace game
