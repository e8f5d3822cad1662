#include "game/online/net/pause_canvas.h"

#include "game/core/button_feedback.h"

namespace game {

void PauseCanvas::OnExitButtonClick() {
  PlayButtonFeedback();
  if (_isMainScene) return;
  OnGoToMainScene.Raise("Main");
}

}  // namespace game
