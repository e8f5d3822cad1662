/*
 * Triggers the click sound and a light vibration, skipping either system when it has no instance.
 */
#include "game/core/button_feedback.h"

#include "game/core/sound_system.h"
#include "game/core/vibrate_system.h"

namespace game {

void PlayButtonFeedback() {
  if (SoundSystem* sound = SoundSystem::Instance()) sound->TryToClick();
  if (VibrateSystem* vibrate = VibrateSystem::Instance()) vibrate->TryToVibrate(VibrationTypes::Light);
}

}  // namespace game
