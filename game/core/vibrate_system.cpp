/*
 * Passes a requested pulse on to Haptics when the settings allow it and enough game time has gone
 * by since the last accepted one. A refused request is dropped, not queued, and leaves the timer
 * as it was.
 */
#include "game/core/vibrate_system.h"

#include "game/core/haptics.h"
#include "game/core/settings.h"
#include "engine/core/world.h"

namespace game {
namespace {

void Play(VibrationTypes kind) {
  switch (kind) {
    case VibrationTypes::Light: Haptics::Light(); return;
    case VibrationTypes::Medium: Haptics::Medium(); return;
    case VibrationTypes::Heavy: Haptics::Heavy(); return;
    case VibrationTypes::Click: Haptics::Selection(); return;
    case VibrationTypes::VeryLight: Haptics::VeryLight(); return;
    case VibrationTypes::VeryVeryLight: Haptics::VeryVeryLight(); return;
    case VibrationTypes::Explode: Haptics::Explode(); return;
    case VibrationTypes::Ringtone: Haptics::Ringtone(); return;
  }
}

}  // namespace

void VibrateSystem::TryToVibrate(VibrationTypes kind) {
  const Settings* settings = Settings::Instance();
  // Without a settings instance vibration counts as switched off.
  if (settings == nullptr || !settings->Vibrate()) return;
  const auto now = static_cast<float>(GetWorld().GetClock().Time());
  // Strictly greater: even with an interval of 0, a second request at the same clock time is
  // refused.
  if (!(now - _lastVibrationTime > _minTimeBwVibration)) return;
  Play(kind);
  _lastVibrationTime = now;
}

}  // namespace game
