#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "game/online/modes/duel/finish_line_watch.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine
namespace services {
class RoomClient;
}

namespace game {

class DuelRaceManager;
class PauseCanvas;

// The duel's finish line and result. Each client watches only its own car cross, stops it and
// tells the room when on the server clock. A finish heard counts only once the sender's car has
// been seen at the line, and is dropped when the car is not there within five seconds. The master
// decides once, for the smallest time of the counted finishes (a tie goes to the finish it heard
// first), when none is still waiting for its car and both are in, the other player has gone, or a
// second has passed since the first counted; it stores the winner in the room and announces it.
// Every client shows the win or the lose panel and pays the result once.
// States per duel: racing → crossed (own car over the line: a known result shows at once, the
// master shows an early win, a non-master waits) → decided (a panel; later notices and crossings
// change nothing) → left (`Exit`, through the pause panel).
class DuelFinishManager : public services::RoomCallbacks {
 public:
  static constexpr std::uint8_t EV_FINISH = 101;
  static constexpr std::uint8_t EV_RESULT = 102;
  static constexpr const char* FINISHED_FLAG = "DuelFinishedFlag";
  static constexpr const char* CupsKey = "Cups";
  static constexpr const char* VolgaWinsKey = "VolgaWins";
  static constexpr const char* VolgaQuestKey = "questCompleted_2";
  static constexpr int WinMoney = 300;
  static constexpr int WinXP = 100;
  // Server milliseconds the master waits after the first finish for an earlier one.
  static constexpr int DecisionWaitMs = 1000;
  // Server milliseconds a heard finish waits for its car to show up at the line.
  static constexpr int CarArrivalWaitMs = 5000;

  // Set with the scene.
  engine::Ref<engine::Object> finishPanelWin;
  engine::Ref<engine::Object> finishPanelLose;
  engine::Ref<engine::Collider> finishCol;
  engine::Ref<PauseCanvas> _PauseCanvas;
  // For the scheduled start: a finish before it is no finish.
  engine::Ref<DuelRaceManager> _raceManager;

  // The result panels' exit button.
  void Exit();

  void GrantWinRewardOnce();
  // `decided`: the master's decision names this player; an early win of the master is not yet one.
  void ShowWin(bool decided);
  void ShowLose();
  void PenalizeEarlyLeave();

  [[nodiscard]] bool LocalTriggered() const { return _localTriggered; }
  [[nodiscard]] bool ResultShown() const { return _resultShown; }
  [[nodiscard]] int WinnerActorDecided() const { return _winnerActorDecided; }
  [[nodiscard]] bool RewardGranted() const { return _rewardGranted; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void OnEvent(int code, const services::RoomValue& content, int sender) override;
  void OnRoomPropertiesUpdate(const services::RoomTable& changed, int writer) override;
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override;
  void OnMasterClientSwitched(const services::RoomPlayer& newMaster) override;

 private:
  struct Finish {
    enum class Standing { WaitingForCar, Counted, Dropped };
    int actor = -1;
    std::int32_t ts = 0;
    std::int32_t heardTs = 0;
    Standing standing = Standing::WaitingForCar;
  };

  [[nodiscard]] services::RoomClient& Client() const;
  [[nodiscard]] std::int32_t ServerNow() const;
  [[nodiscard]] int LocalActor() const;
  [[nodiscard]] bool IsMaster() const;

  void OnFinishEvent(const services::RoomValue& content, int sender);
  // Counts the finishes whose cars have come to the line, drops those whose time ran out.
  void ReviewFinishes();
  void CountFinish(Finish& finish);
  void OnResultEvent(const services::RoomValue& content, int sender);
  // The master's one decision, once it is due (or at once with `now`).
  void TryDecide(bool now);
  void ApplyDecision(int winner, bool fromEvent);
  void AddCups(int change);
  // The new rating to the leaderboard.
  void PostCups(int cups);

  bool _localTriggered = false;
  bool _resultShown = false;
  int _firstFinisherActor = -1;
  std::int32_t _firstFinisherTs = 0;  // only with a first finisher
  int _winnerActorDecided = -1;
  bool _rewardGranted = false;
  bool _volgaRewardGiven = false;
  bool _exitPenalized = false;
  // Every finish heard, one per actor, in the order heard; with when the first was counted.
  std::vector<Finish> _finishes;
  std::optional<std::int32_t> _firstCountedTs;
  FinishLineWatch _lineWatch;
  bool _decided = false;
};

}  // namespace game
