#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The pause panel of the playing scenes and the garage.
class PauseCanvas : public engine::Component {
 public:
  // Exit, with the scene to go to.
  static inline const engine::StaticEvent<const std::string&> OnGoToMainScene;
  static inline const engine::StaticEvent<> OnRespawnButtonClicked;
  static inline const engine::StaticEvent<> OnQualityButtonClick;
  // Nothing raises it yet; the review prompt still listens.
  static inline const engine::StaticEvent<> OnReviewButtonClick;

  // The exit button; the King and duel managers leave through it too.
  void OnExitButtonClick();

  // In the garage the panel has no way out.
  bool _isMainScene = false;
};

}  // namespace game
