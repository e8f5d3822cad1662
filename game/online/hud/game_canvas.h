#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
namespace ui {
class PanelGroup;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace game {

// The online strip of the driving screen: the room's name and fill, refreshed every 2 s while in a
// room, and a short banner for each other player's car as it arrives. Offline its online pieces
// stay hidden.
class GameCanvas : public services::RoomCallbacks {
 public:
  // Names a banner holds before the rest are counted.
  static constexpr int kMostBannerNames = 3;

  bool _isOnlineMode = false;
  engine::Ref<engine::Object> _onlineModeElements;
  engine::Ref<engine::ui::PanelGroup> _changePlayerInfoCanvasGroup;
  engine::Ref<engine::ui::TextLabel> _changePlayerInfoText;
  engine::Ref<engine::ui::TextLabel> _serverInfoText;
  double _updateDelay = 2.0;

  void ShowJoinBanner(const std::string& joinedName);

  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override;
  void OnPlayerPropertiesUpdate(const services::RoomPlayer& target, const services::RoomTable& changed, int writer) override;

  [[nodiscard]] bool IsShowingServerInfo() const { return _serverInfoRoutine.IsRunning(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  engine::Routine UpdateServerInfo();
  void StartServerInfo();
  void OnLoadNickname(const std::string& name);
  void OnLoadNicknameDetailed(const std::string& name, int actorNumber, bool isLocal);

  engine::RoutineHandle _serverInfoRoutine;
  // Names on the banner now, in arrival order; cleared when it fades out.
  std::vector<std::string> _bannerNames;
  int _bannerGeneration = 0;
};

}  // namespace game
