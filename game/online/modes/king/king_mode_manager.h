#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/world_local.h"
#include "engine/time/routine.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
namespace physics {
class Rigidbody;
}
namespace ui {
class Image;
class PanelGroup;
class TextLabel;
}  // namespace ui
}  // namespace engine
namespace services {
class RoomClient;
}

namespace game {

class PauseCanvas;

// One match of the King arena. The master reopens the room while fewer than `requiredPlayers` are
// in, and once it is full closes it and schedules a start on the server clock (cached start event);
// every client counts down against that time, then races: the arena shrinks on a timeline from the
// start, each fall costs a life, and the last player still in wins. Each client decides its own
// result from the players' "alive" flags.
// States: waiting → scheduled (master) → countdown → racing → out | won. A cancel (the count
// dropped before the start) goes back to waiting; a start event during a countdown moves its time.
class KingModeManager : public services::RoomCallbacks {
 public:
  static constexpr std::uint8_t EV_START = 1;
  static constexpr std::uint8_t EV_CANCEL = 2;
  static constexpr const char* ROOM_PROP_LEVEL = "selectedLevel";
  static constexpr const char* AliveKey = "alive";
  static constexpr int WinMoney = 1000;
  static constexpr int WinCups = 3;
  static constexpr int WinXP = 250;
  static constexpr double ExitDelaySeconds = 10.0;

  // The live manager of the world's scene, or none.
  [[nodiscard]] static KingModeManager* Instance();

  // Settings.
  int requiredPlayers = 5;
  int countdownSeconds = 5;
  float startFlashTime = 1.2F;
  int startingLives = 3;
  bool autoFindControlComponents = true;
  int t3Seconds = 0;
  int t5Seconds = 0;
  int t7Seconds = 0;

  // References, set with the scene; any may be missing.
  engine::Ref<engine::ui::PanelGroup> waitingPanel;
  engine::Ref<engine::ui::TextLabel> waitingText;
  engine::Ref<engine::ui::TextLabel> playersCount;
  engine::Ref<engine::ui::TextLabel> countdownText;
  engine::Ref<engine::ui::PanelGroup> countdownGroup;
  engine::Ref<engine::Object> startBanner;
  std::vector<engine::Ref<engine::Component>> localControlComponents;
  std::vector<engine::Ref<engine::Object>> controlUiToDisable;
  std::vector<engine::Ref<engine::ui::Image>> lifeHearts;
  engine::Ref<engine::ui::TextLabel> matchTimerText;
  engine::Ref<engine::ui::TextLabel> zoneWarnText;
  engine::Ref<engine::Object> level1;
  engine::Ref<engine::Object> level2;
  engine::Ref<engine::Object> goAt3Min;
  engine::Ref<engine::Object> goAt5Min;
  engine::Ref<engine::Object> goAt7Min;
  engine::Ref<engine::Object> goAt3Min2;
  engine::Ref<engine::Object> goAt5Min2;
  engine::Ref<engine::Object> goAt7Min2;
  engine::Ref<engine::Object> goAt7Minlamps;
  std::vector<engine::Ref<engine::physics::Rigidbody>> rbs;
  engine::Ref<engine::Object> cylinder;
  engine::Ref<engine::ui::PanelGroup> finishScreen;
  engine::Ref<engine::ui::TextLabel> finishPlaceText;
  engine::Ref<engine::ui::PanelGroup> winScreen;
  engine::Ref<engine::Object> _pauseBtn;
  engine::Ref<engine::ui::TextLabel> _cupsText;
  engine::Ref<engine::ui::TextLabel> _xpText;
  engine::Ref<game::PauseCanvas> PauseCanvas;

  // State.
  bool _countdownRunning = false;
  bool _raceStarted = false;
  // Server milliseconds; none when no start is scheduled (every int is a real time).
  std::optional<std::int32_t> _startServerTs;
  std::optional<std::int32_t> _raceStartServerTs;
  bool _isAlive = true;
  int _lives = 3;
  int currentLevel = 0;
  bool _resultAwarded = false;
  bool _winShown = false;
  bool _damasWinCounted = false;
  bool _did3 = false;
  bool _did5 = false;
  bool _did7 = false;
  bool _warnScheduled3 = false;
  bool _warnScheduled5 = false;
  bool _warnScheduled7 = false;
  engine::RoutineHandle _warnRoutine;

  [[nodiscard]] bool IsLocalAlive() const { return _isAlive; }

  // Match flow.
  void SelectLevel();
  void LoadLevelFromRoomProperties();
  void ApplyLevel(int level);
  void EvaluateAndScheduleIfReady();
  void SendStartEvent(std::int32_t ts, bool cacheInRoom);
  void SendCancelEvent();
  void StopCountdownLocally();
  void EnsureControlComponentsCached();
  void EnableLocalControls(bool on);
  [[nodiscard]] std::string SafeLocalize(const std::string& key, const std::string& fallback) const;
  void SetWaitingUI(bool on);
  void UpdatePlayersCountUI();
  void SetCountdownUI(const std::string& text, bool visible);
  void UpdateHeartsUI();

  // Arena and lives.
  void LoseLife(int amount);
  void UpdateMatchTimer();
  void StartZoneWarn(int seconds);
  void ApplyShrinkOnce(bool& didFlag, const glm::vec3& newScale, int rbIndex, engine::Object* goToDisable);

  // Results.
  void OnOutOfLives();
  void CheckWinCondition();
  void Exit();
  [[nodiscard]] int ComputeLoserPlace() const;
  void ShowFinishScreen(int place);
  void AddCups(int amount);
  void AddXP(int amount);
  void StopLocalVehicle();
  void ShowWinScreen();
  void CheckDamasWins();

  // The room's players still in: "alive" not false, as each wrote it for itself.
  [[nodiscard]] int CountPlayersStillIn() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override;
  void OnMasterClientSwitched(const services::RoomPlayer& newMaster) override;
  void OnRoomPropertiesUpdate(const services::RoomTable& changed, int writer) override;
  void OnPlayerPropertiesUpdate(const services::RoomPlayer& target, const services::RoomTable& changed,
                                int writer) override;
  void OnEvent(int code, const services::RoomValue& content, int sender) override;

 private:
  [[nodiscard]] services::RoomClient& Client() const;
  [[nodiscard]] bool InRoom() const;
  [[nodiscard]] bool IsMaster() const;
  [[nodiscard]] std::int32_t ServerNow() const;
  [[nodiscard]] int RoomPlayerCount(int withoutRoom) const;
  [[nodiscard]] bool StartScheduled() const { return _startServerTs.has_value(); }
  void CancelCountdownIfMaster();
  void OpenRoomForMorePlayersIfMaster();
  void OnStartEvent(std::int32_t startTs);
  void BeginRace(int generation);
  engine::Routine CoCountdownAndStart(int generation);
  engine::Routine FlashStart();
  engine::Routine CoZoneWarn(int seconds);
  void FixUpShrinkTimes();
  // At creation, at the race start and on a cancel (`timer` for the match time label).
  void ResetArena(bool atCreation, const std::string& timer);
  void ShowScreen(const engine::Ref<engine::ui::PanelGroup>& screen, bool shown);
  [[nodiscard]] engine::Object* OwnCar() const;

  // Bumped by every countdown start and cancel: an older routine ends at its next step.
  int _countdownGeneration = 0;
  engine::RoutineHandle _countdownRoutine;
  // "alive" as each player last wrote it for itself, by actor number.
  std::map<int, bool> _aliveByActor;
  bool _duplicate = false;

  static inline const engine::WorldLocal<engine::Ref<KingModeManager>> instance_;
};

}  // namespace game
