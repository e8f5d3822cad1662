#pragma once

#include "engine/core/world_local.h"

namespace game {

// The game's vibration presets over the device's vibrator.
class Haptics {
 public:
  // The switch every preset obeys; on when the game starts.
  static bool& vibrationOn();

  static void Light();
  static void Medium();
  static void Heavy();
  static void Selection();
  static void VeryLight();
  static void VeryVeryLight();
  static void Explode();
  static void Ringtone();

 private:
  struct Switch {
    bool on = true;
  };
  static inline const engine::WorldLocal<Switch> switch_;

  static bool CanPlay();
  static void Pulse(long milliseconds, int amplitude);
};

}  // namespace game
