#pragma once

namespace game {

// What a press of a menu button feels like: the click sound and a light haptic pulse, each only
// where the player has it on.
void PlayButtonFeedback();

}  // namespace game
