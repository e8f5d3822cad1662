#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}
namespace engine::ui {
class PanelGroup;
class TextLabel;
}  // namespace engine::ui
namespace services {
class RoomClient;
}

namespace game {

// The start of a one-against-one duel. The master schedules the start on the server clock; every
// client counts down to it, turns its driving controls on at that moment and flashes a banner.
// States: waiting (both car names, controls off) → countdown (first start event; whole seconds
// left) → racing (start time reached: controls on, banner for a moment; leavers change nothing
// here). From waiting or countdown, an opponent who leaves aborts the duel once: the reason shows
// and 2 s later the client leaves the room and loads the menu itself.
class DuelRaceManager : public services::RoomCallbacks {
 public:
  static constexpr std::uint8_t EV_START = 1;
  static constexpr std::uint8_t EV_ABORT = 4;
  static constexpr const char* AbortReason = "Opponent left. Race aborted.";
  static constexpr double ExitDelaySeconds = 2.0;

  // Set with the scene.
  int countdownSeconds = 5;
  float startFlashTime = 1.2F;
  std::string mainMenuScene = "Main";
  engine::Ref<engine::ui::PanelGroup> waitingPanel;
  engine::Ref<engine::ui::TextLabel> waitingText;
  engine::Ref<engine::ui::TextLabel> countdownText;  // required for the countdown
  engine::Ref<engine::ui::PanelGroup> countdownGroup;
  engine::Ref<engine::ui::PanelGroup> startBanner;
  engine::Ref<engine::ui::TextLabel> car1;  // the own car
  engine::Ref<engine::ui::TextLabel> car2;  // the opponent's
  std::vector<engine::Ref<engine::Component>> localControlComponents;
  std::vector<engine::Ref<engine::Object>> controlUiToDisable;

  [[nodiscard]] std::string GetLocalCarName() const;
  [[nodiscard]] std::string GetOpponentCarName() const;
  void UpdateCarNamesUI();

  void TryScheduleOrWait();
  void SendStartEvent(std::int32_t ts, bool cacheInRoom);
  void AbortAndExit(const std::string& reason);

  void SetWaitingUI(bool on);
  void SetCountdownUI(const std::string& text, bool visible);
  void SetStartBanner(bool on);
  void EnableLocalControls(bool on);

  // The scheduled start on the server clock; none until a start event came.
  [[nodiscard]] std::optional<std::int32_t> StartServerTs() const { return _startServerTs; }
  [[nodiscard]] bool Started() const { return _started; }
  [[nodiscard]] bool ControlsEnabled() const { return _controlsEnabled; }
  [[nodiscard]] bool Aborted() const { return _aborted; }

 protected:
  void OnCreate() override;
  void OnStart() override;

  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override;
  void OnRoomPropertiesUpdate(const services::RoomTable& changed, int writer) override;
  void OnPlayerPropertiesUpdate(const services::RoomPlayer& target, const services::RoomTable& changed,
                                int writer) override;
  void OnEvent(int code, const services::RoomValue& content, int sender) override;

 private:
  [[nodiscard]] services::RoomClient& Client() const;
  [[nodiscard]] std::int32_t ServerNow() const;
  void SetWaitingText(const std::string& text);
  void ShowReady();
  void OnStartEvent(const services::RoomValue& content);
  engine::Routine CoCountdownAndStart();
  engine::Routine FlashStart();
  engine::Routine CoExitToMenu();

  bool _started = false;
  bool _controlsEnabled = false;
  std::optional<std::int32_t> _startServerTs;
  // Set by the first abort: a second (the master's own returning event) changes nothing.
  bool _aborted = false;
  engine::RoutineHandle _countdown;
};

}  // namespace game
