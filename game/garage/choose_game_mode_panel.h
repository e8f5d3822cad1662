#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The main menu's mode chooser.
class ChooseGameModePanel : public engine::Component {
 public:
  // With the scene to load.
  static inline const engine::StaticEvent<const std::string&> OnOfflineModeClick;
  // The open city passed the checks.
  static inline const engine::StaticEvent<> OnOnlineModeClick;
  // King passed the checks.
  static inline const engine::StaticEvent<> OnKingModeClick;
  // Nothing raises it yet; the lobby still listens.
  static inline const engine::StaticEvent<> OnDuelModeClick;
};

}  // namespace game
