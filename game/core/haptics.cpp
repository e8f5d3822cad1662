/*
 * Plays preset vibrations on the device. Single pulses go through Pulse and patterns call the
 * device directly, but both ask CanPlay first, which reads the shared switch and blocks playback
 * in the editor.
 */
#include "game/core/haptics.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/device/haptics.h"

namespace game {

// Returned by reference, so callers change the switch by assigning to the result.
bool& Haptics::vibrationOn() { return switch_.Get().on; }

bool Haptics::CanPlay() { return vibrationOn() && !engine::World::Current().Device().isEditor; }

void Haptics::Pulse(long milliseconds, int amplitude) {
  if (CanPlay()) engine::DeviceHaptics::Current().Vibrate(milliseconds, amplitude);
}

void Haptics::Light() { Pulse(20, 40); }
void Haptics::Medium() { Pulse(40, 120); }
void Haptics::Heavy() { Pulse(80, 255); }
void Haptics::Selection() { Pulse(20, 40); }
void Haptics::VeryLight() { Pulse(15, 30); }
void Haptics::VeryVeryLight() { Pulse(10, 20); }

void Haptics::Explode() {
  // Durations pair with amplitudes by position, so both lists must keep the same length.
  if (CanPlay()) engine::DeviceHaptics::Current().Vibrate(std::vector<long>{0, 80, 80, 80}, {0, 160, 160, 160});
}

void Haptics::Ringtone() {
  if (CanPlay()) {
    engine::DeviceHaptics::Current().Vibrate(std::vector<long>{150, 150, 150, 150, 150, 150}, {0, 40, 0, 40, 0, 40});
  }
}

}  // namespace game
