#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine::ui {
class TextLabel;
}

namespace game {

// One entry of the lobby's room list: the room's name, the host's car in duel rooms, the seats
// taken, and a join button.
class RoomObjectInfo : public engine::Component {
 public:
  // The player asked to join the room of that name.
  static inline const engine::StaticEvent<const std::string&> OnJoinOtherOpenWorldRoom;

  // Set with the entry's template; each may be missing.
  engine::Ref<engine::ui::TextLabel> roomName;
  engine::Ref<engine::ui::TextLabel> carName;
  engine::Ref<engine::ui::TextLabel> players;

  void Initialize(const std::string& room, const std::string& car, int currentPlayers, int maxPlayers);
  // An empty car hides the car label.
  void SetCarName(const std::string& car);
  // "{0} / {1}".
  void SetPlayers(int current, int max);
  // The join button.
  void JoinToThisRoom();

  // The room's name as the room list gave it (the label may show it cleaned up).
  [[nodiscard]] const std::string& RoomName() const { return _roomNameInternal; }

 private:
  std::string _roomNameInternal;
};

}  // namespace game
