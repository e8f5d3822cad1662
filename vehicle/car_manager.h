#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The per-car component on every car: its look, plate, lights and the events around them.
class CarManager : public engine::Component {
 public:
  // A remote car's nickname arrived with its first stream tick.
  static inline const engine::StaticEvent<const std::string&> OnLoadNickname;
  // Nickname, owner actor number, owned locally.
  static inline const engine::StaticEvent<const std::string&, int, bool> OnLoadNicknameDetailed;
  // The own car has no extra light.
  static inline const engine::StaticEvent<> OnEmptyFlashlight;
  // The active player car can lower a tow lift.
  static inline const engine::StaticEvent<bool> OnTowLiftAvailable;
};

}  // namespace game
