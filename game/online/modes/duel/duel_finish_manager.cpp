/*
 * Settles who won a duel and hands out what follows from it. A client whose own car crosses the
 * line announces it with EV_FINISH; the clients record the finish and count it once the line watch
 * has seen that car arrive. The master picks the earliest counted finish in TryDecide and
 * publishes the winner as a room property and as EV_RESULT, and both lead to ApplyDecision, which
 * shows the panel and grants the reward. _winnerActorDecided stays at -1 until then, and
 * _resultShown marks the final panel. Times are server timestamps, compared through
 * TimestampDifference and not with a plain less-than.
 */
#include "game/online/modes/duel/duel_finish_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/saturating_add.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/iap_system.h"
#include "game/core/post_to_leaderboard.h"
#include "game/core/xp_manager.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "game/online/modes/duel/room_int.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/net/room_sender.h"
#include "game/online/world/world_templates.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace game {

namespace {

constexpr const char* kTag = "[DuelFinish]";
constexpr const char* kVolga = "VOLGA";

const char* YesNo(bool value) { return value ? "yes" : "no"; }

std::string NameOrNull(const engine::Ref<engine::Object>& object) { return object ? object->Name() : "null"; }

services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }

void SavePrefs() {
  // A failed write is only logged; the callers carry on.
  if (!Prefs().Save()) engine::LogError(fmt::format("{} Could not write the preferences", kTag));
}

const services::RoomValue* Find(const services::RoomTable& table, const char* key) {
  const auto found = table.find(key);
  return found != table.end() ? &found->second : nullptr;
}

}  // namespace

services::RoomClient& DuelFinishManager::Client() const { return services::RoomClient::Of(GetWorld()); }

std::int32_t DuelFinishManager::ServerNow() const { return Client().ServerTimestamp(); }

// Outside a room the answer is -1, which is also the "nobody" of _winnerActorDecided. Rule that
// value out before comparing the two, as Exit does.
int DuelFinishManager::LocalActor() const {
  const services::RoomClient& client = Client();
  return client.InRoom() && client.LocalPlayer() != nullptr ? client.LocalActorNumber() : -1;
}

bool DuelFinishManager::IsMaster() const { return Client().InRoom() && Client().IsMasterClient(); }

// ---- Lifecycle -----------------------------------------------------------------------------------

void DuelFinishManager::OnCreate() {
  if (finishPanelWin) finishPanelWin->SetActive(false);
  if (finishPanelLose) finishPanelLose->SetActive(false);
  // A solid collider would stop the cars at the line and raise no OnTriggerEnter.
  if (finishCol) finishCol->SetTrigger(true);
  engine::LogInfo(fmt::format("{} Assigned: win={} lose={} finishCol={}", kTag, NameOrNull(finishPanelWin),
                              NameOrNull(finishPanelLose), finishCol ? finishCol->GetObject().Name() : "null"));
}

void DuelFinishManager::OnEnable() {
  // Each enabling starts a new duel. A winner or finish left from the last one would settle this
  // one before anybody had crossed.
  _localTriggered = false;
  _resultShown = false;
  _firstFinisherActor = -1;
  _firstFinisherTs = 0;
  engine::LogInfo(fmt::format("{} Reset trackers: firstActor={} firstTs=none", kTag, _firstFinisherActor));
  _winnerActorDecided = -1;
  _rewardGranted = false;
  _exitPenalized = false;
  _finishes.clear();
  _firstCountedTs.reset();
  _lineWatch.Reset();
  _decided = false;
  // The flag is kept in the preferences and outlasts this object. Left at 1 by an earlier win, it
  // would spare a player who leaves this duel early the lost cup in Exit.
  Prefs().SetInt(FINISHED_FLAG, 0);
}

void DuelFinishManager::OnUpdate() {
  // Runs every frame because the wait for a car and the wait for a second finish both run out
  // without any notice to mark it.
  ReviewFinishes();
  TryDecide(false);
}

// ---- Crossing ------------------------------------------------------------------------------------

void DuelFinishManager::OnTriggerEnter(engine::Collider& other) {
  if (_resultShown || _localTriggered) return;
  if (other.GetObject().Layer() != engine::physics::Layers::NameToLayer(VehicleBodyLayerName)) return;
  engine::LogInfo(fmt::format("{} Layer OK", kTag));
  const engine::physics::Rigidbody* body = other.AttachedRigidbody();
  // The collider that touched the line may be a child part, so the search for the car starts at
  // its rigidbody's object and goes up from there.
  engine::Object& from = body != nullptr ? body->GetObject() : other.GetObject();
  auto* car = from.GetComponentInParent<engine::vehicle::CarController>();
  engine::LogInfo(fmt::format("{} CarFound={}", kTag, car != nullptr));
  if (car == nullptr) return;
  const auto* view = car->GetObject().GetComponentInParent<services::NetworkView>();
  engine::LogInfo(fmt::format("{} PV={} IsMine={} localActor={}", kTag,
                              view != nullptr ? std::to_string(view->ViewId()) : "null",
                              view == nullptr || view->IsMine(), LocalActor()));
  // Every client sees both cars cross; each speaks only for its own.
  if (view != nullptr && !view->IsMine()) return;

  engine::LogInfo(fmt::format("{} Local trigger accepted", kTag));
  // Set before anything else happens, so further colliders of the same car do not report a second
  // finish.
  _localTriggered = true;
  engine::LogInfo(fmt::format("{} Panels: win={} lose={}", kTag, NameOrNull(finishPanelWin), NameOrNull(finishPanelLose)));
  if (finishCol) finishCol->SetEnabled(false);
  if (auto* manager = car->GetObject().GetComponentInParent<CarManager>()) manager->StopAfterFinish();

  const int local = LocalActor();
  // Read once, so that the time compared below is the very time sent to the others.
  const std::int32_t ts = ServerNow();
  // ApplyDecision had stored the winner without a panel, since this car was still on its way. The
  // duel is settled, so this path returns without sending a finish.
  if (_winnerActorDecided != -1 && _winnerActorDecided != local) {
    engine::LogInfo(fmt::format("{} Winner decided earlier (not us) -> Show Lose on crossing", kTag));
    _resultShown = true;
    ShowLose();
    return;
  }
  // Only a strictly earlier finish beats this one; a tie is the master's to settle.
  if (_firstFinisherActor != -1 && _firstFinisherActor != local &&
      services::TimestampDifference(_firstFinisherTs, ts) < 0) {
    // For example, a first finish at 5000 against a crossing at 5200 gives -200, a loss. The
    // finish is still sent below, because the master may not have decided yet.
    engine::LogInfo(fmt::format("{} Earlier finisher observed (not us) -> Show Lose", kTag));
    _resultShown = true;
    ShowLose();
  } else {
    const bool winnerSet = _winnerActorDecided != -1;
    const bool master = IsMaster();
    engine::LogInfo(fmt::format("{} winnerAlreadySet={} isMaster={}", kTag, winnerSet, master));
    if (winnerSet || !master) {
      engine::LogInfo(fmt::format("{} Non-master crossing first (or winner set). Defer Win until EV_RESULT.", kTag));
    } else {
      // The decision may still go to the other car; the reward waits for it.
      engine::LogInfo(fmt::format("{} Master optimistic ShowWin()", kTag));
      // _resultShown stays false on purpose: ApplyDecision can then still confirm this win and
      // grant the reward, or put the losing panel in its place.
      ShowWin(false);
    }
  }
  if (!Client().InRoom()) return;
  engine::LogInfo(fmt::format("{} Send EV_FINISH actor={} ts={}", kTag, local, ts));
  // Addressed to the sender as well, so a client's own finish passes the same checks in
  // OnFinishEvent as the opponent's.
  Client().RaiseEvent(EV_FINISH, services::RoomTable{{"actor", local}, {"ts", ts}},
                      {services::ReceiverGroup::All, services::EventCaching::DoNotCache});
}

// ---- Room notices --------------------------------------------------------------------------------

void DuelFinishManager::OnEvent(int code, const services::RoomValue& content, int sender) {
  if (code == EV_FINISH) OnFinishEvent(content, sender);
  if (code == EV_RESULT) OnResultEvent(content, sender);
}

// Takes the finish as a table or as an array with the actor first: {"actor": 2, "ts": 5000} and
// [2, 5000] mean the same. It is stored only after it has passed every check below, and judged
// right away.
void DuelFinishManager::OnFinishEvent(const services::RoomValue& content, int sender) {
  std::int32_t actor = 0;
  std::int32_t ts = 0;
  std::string error;
  if (content.IsTable()) {
    const services::RoomValue* actorValue = Find(content.Table(), "actor");
    const services::RoomValue* tsValue = Find(content.Table(), "ts");
    if (actorValue == nullptr || tsValue == nullptr) {
      engine::LogWarning(fmt::format("{} EV_FINISH: hashtable missing keys", kTag));
      return;
    }
    if (!RoomInt(*actorValue, &actor, &error) || !RoomInt(*tsValue, &ts, &error)) {
      engine::LogWarning(fmt::format("{} EV_FINISH: hashtable type error -> {}", kTag, error));
      return;
    }
  } else if (content.IsArray() && content.Array().size() >= 2 && !content.Array()[0].IsNull() &&
             !content.Array()[1].IsNull()) {
    if (!RoomInt(content.Array()[0], &actor, &error) || !RoomInt(content.Array()[1], &ts, &error)) {
      engine::LogWarning(fmt::format("{} EV_FINISH: legacy type error -> {}", kTag, error));
      return;
    }
  } else {
    engine::LogWarning(fmt::format("{} EV_FINISH: invalid legacy payload", kTag));
    return;
  }

  // A finish speaks only for its sender, and only for a time inside this race.
  if (actor != sender) {
    engine::LogWarning(fmt::format("{} EV_FINISH: actor {} sent by actor {}: dropped", kTag, actor, sender));
    return;
  }
  // Without a known start no finish can be placed inside the race, so it is dropped like one from
  // before the start.
  const std::optional<std::int32_t> start = _raceManager ? _raceManager->StartServerTs() : std::nullopt;
  if (!start || services::TimestampDifference(ts, *start) < 0) {
    engine::LogWarning(fmt::format("{} EV_FINISH: ts={} of actor {} before the start ({}): dropped", kTag, ts, actor,
                                   start ? std::to_string(*start) : "none"));
    return;
  }
  const std::int32_t now = ServerNow();
  if (services::TimestampDifference(ts, now) > 0) {
    engine::LogWarning(fmt::format("{} EV_FINISH: ts={} of actor {} after the server time {}: dropped", kTag, ts,
                                   actor, now));
    return;
  }
  // One entry per actor is what lets TryDecide read two counted finishes as both players having
  // arrived.
  if (std::any_of(_finishes.begin(), _finishes.end(), [actor](const Finish& f) { return f.actor == actor; })) {
    engine::LogInfo(fmt::format("{} EV_FINISH: actor {} finished already; kept its first", kTag, actor));
    return;
  }
  // The third value is when this client heard of the finish, not when it happened. The wait for
  // the car runs from there, so a slow message does not use it up.
  _finishes.push_back({actor, ts, now});
  ReviewFinishes();
  TryDecide(false);
}

// A phone's word alone is no finish: its car must be at the line as this phone sees it.
void DuelFinishManager::ReviewFinishes() {
  // The watch looks before any finish is judged, so a car that arrives in this very frame already
  // counts. It also looks while no finish is waiting.
  if (finishCol) _lineWatch.Look(*finishCol, Client());
  const std::int32_t now = ServerNow();
  for (Finish& finish : _finishes) {
    // Counted and Dropped are final; only a waiting finish is judged again.
    if (finish.standing != Finish::Standing::WaitingForCar) continue;
    // Tested before the time limit, so a car seen at the last moment is counted and not dropped.
    if (_lineWatch.Saw(finish.actor)) {
      CountFinish(finish);
    } else if (services::TimestampDifference(now, finish.heardTs) >= CarArrivalWaitMs) {
      // The entry stays in the list but no longer holds up TryDecide.
      finish.standing = Finish::Standing::Dropped;
      engine::LogWarning(fmt::format("{} EV_FINISH: the car of actor {} never came to the finish line: dropped", kTag,
                                     finish.actor));
    }
  }
}

void DuelFinishManager::CountFinish(Finish& finish) {
  finish.standing = Finish::Standing::Counted;
  // The wait for a second finish starts when the first is counted, not at the time that finish
  // carries.
  if (!_firstCountedTs) _firstCountedTs = ServerNow();
  // Finishes can be counted out of order: if 5200 is counted first and 5100 after it, the record
  // moves to 5100. OnTriggerEnter compares the local crossing with this record.
  if (_firstFinisherActor == -1 || services::TimestampDifference(finish.ts, _firstFinisherTs) < 0) {
    _firstFinisherActor = finish.actor;
    _firstFinisherTs = finish.ts;
    engine::LogInfo(fmt::format("{} Local record first finisher actor={} ts={}", kTag, finish.actor, finish.ts));
    engine::LogInfo(fmt::format("{} IsMaster={} willDecide={}", kTag, YesNo(IsMaster()),
                                YesNo(IsMaster() && !_decided && _winnerActorDecided == -1)));
  }
}

// Does nothing except on the master, and nothing once a winner is known. `now` skips the wait for
// a second finish, but not the need for one counted finish and none still waiting for its car.
void DuelFinishManager::TryDecide(bool now) {
  if (_decided || _winnerActorDecided != -1 || !IsMaster()) return;
  // A finish still waiting for its car may yet be the earliest.
  const auto standing = [this](Finish::Standing wanted) {
    return std::count_if(_finishes.begin(), _finishes.end(), [wanted](const Finish& f) { return f.standing == wanted; });
  };
  const auto counted = standing(Finish::Standing::Counted);
  if (counted == 0 || standing(Finish::Standing::WaitingForCar) > 0) return;
  // Besides `now`, three things end the wait: both players have a counted finish, the opponent has
  // left the room, or DecisionWaitMs have passed since the first was counted.
  const bool due = now || counted >= 2 || Client().PlayerCount() < 2 ||
                   (_firstCountedTs && services::TimestampDifference(ServerNow(), *_firstCountedTs) >= DecisionWaitMs);
  if (!due) return;
  // The smallest time in the clock's own order; of equal ones the first heard stays.
  const Finish* earliest = nullptr;
  for (const Finish& finish : _finishes) {
    if (finish.standing != Finish::Standing::Counted) continue;
    if (earliest == nullptr || services::TimestampDifference(finish.ts, earliest->ts) < 0) earliest = &finish;
  }
  const Finish best = *earliest;
  // Set before anything is sent. TryDecide runs again every frame, and _winnerActorDecided changes
  // only when the result comes back, so without this the winner would be published repeatedly.
  _decided = true;
  // Starts from the room's present properties and adds the two about the winner, so the table
  // passed on still holds the others.
  services::RoomTable properties = Client().RoomProperties();
  properties["winnerActor"] = best.actor;
  properties["winnerTs"] = best.ts;
  Client().SetRoomProperties(properties);
  engine::LogInfo(fmt::format("{} Master sets winner={} and broadcasts EV_RESULT", kTag, best.actor));
  // A client applies whichever arrives first, this event or the property. The other one stores the
  // same winner again and, once the final panel is up, changes nothing more.
  Client().RaiseEvent(EV_RESULT, services::RoomTable{{"winner", best.actor}},
                      {services::ReceiverGroup::All, services::EventCaching::DoNotCache});
}

void DuelFinishManager::OnResultEvent(const services::RoomValue& content, int sender) {
  if (!AcceptRoomSender(kTag, EV_RESULT, sender, Client().MasterClientActorNumber(), RoomSenderRole::Master)) return;
  // `raw` is built for the log only; the winner is read separately below.
  std::string raw = "null";
  if (content.IsTable()) {
    raw = "Hashtable keys: ";
    bool first = true;
    for (const auto& [key, value] : content.Table()) {
      raw += (first ? "" : ",") + key;
      first = false;
    }
  } else if (!content.IsNull()) {
    raw = content.ToString();
  }
  engine::LogInfo(fmt::format("{} EV_RESULT winnerRaw={}", kTag, raw));
  // The winner may come bare or under "winner" in a table. A table without that key is handed to
  // RoomInt as it is.
  const services::RoomValue* winnerValue = &content;
  if (content.IsTable()) {
    if (const services::RoomValue* inside = Find(content.Table(), "winner")) winnerValue = inside;
  }
  std::int32_t winner = 0;
  std::string error;
  if (!RoomInt(*winnerValue, &winner, &error)) {
    engine::LogWarning(fmt::format("{} EV_RESULT payload cast error: {}", kTag, error));
    return;
  }
  const bool assumedWin = finishPanelWin && finishPanelWin->ActiveSelf() && !_resultShown;
  engine::LogInfo(fmt::format("{} EV_RESULT before apply: assumedWin={} resultShown={} local={}", kTag, assumedWin,
                              _resultShown, LocalActor()));
  ApplyDecision(winner, true);
}

// The room client passes on the winner only as the master wrote it.
void DuelFinishManager::OnRoomPropertiesUpdate(const services::RoomTable& changed, int /*writer*/) {
  const services::RoomValue* value = Find(changed, "winnerActor");
  // Updates of other properties, such as the room's stage, end here.
  if (value == nullptr) return;
  std::int32_t winner = 0;
  std::string error;
  if (!RoomInt(*value, &winner, &error)) {
    engine::LogWarning(fmt::format("{} winnerActor cast error: {}", kTag, error));
    return;
  }
  // The second argument only keeps the event's log lines out; the decision is applied the same
  // way.
  ApplyDecision(winner, false);
}

void DuelFinishManager::OnPlayerLeftRoom(const services::RoomPlayer& /*player*/) { TryDecide(false); }

// A master leaving before it decided must not strand the one who finished.
void DuelFinishManager::OnMasterClientSwitched(const services::RoomPlayer& /*newMaster*/) { TryDecide(true); }

// ---- Result --------------------------------------------------------------------------------------

void DuelFinishManager::ApplyDecision(int winner, bool fromEvent) {
  // Stored even when no panel follows. A loser who is still driving sees nothing yet, and
  // OnTriggerEnter shows the loss when that car crosses.
  _winnerActorDecided = winner;
  if (_resultShown) return;
  if (winner == LocalActor()) {
    if (fromEvent) engine::LogInfo(fmt::format("{} EV_RESULT apply UI -> ShowWin (local is winner)", kTag));
    // Set before the reward and the panel, so the second of the two result messages stops at the
    // check above.
    _resultShown = true;
    GrantWinRewardOnce();
    ShowWin(true);
  } else if (_localTriggered) {
    if (fromEvent) engine::LogInfo(fmt::format("{} EV_RESULT: local already crossed -> ShowLose now", kTag));
    _resultShown = true;
    ShowLose();
  }
}

void DuelFinishManager::GrantWinRewardOnce() {
  // One reward per enabling, however often a win is reported.
  if (_rewardGranted) return;
  IAPSystem* wallet = IAPSystem::Instance();
  if (wallet == nullptr) {
    engine::LogWarning(fmt::format("{} IAPSystem.Instance is NULL. Reward not granted.", kTag));
    // Without a wallet the cup and the XP are left out as well, and the reward stays marked as not
    // granted.
    return;
  }
  try {
    wallet->Earn(WinMoney);
    // Marked right after the money and before the cup and the XP, so a failure in those cannot
    // lead to the money being paid twice.
    _rewardGranted = true;
    AddCups(+1);
    XPManager::AddXP(WinXP);
    engine::LogInfo(fmt::format("{} Reward granted: +{} +1cup", kTag, WinMoney));
  } catch (const std::exception& failure) {
    engine::LogWarning(fmt::format("{} Reward grant failed: {}", kTag, failure.what()));
  }
}

void DuelFinishManager::ShowWin(bool decided) {
  engine::LogInfo(fmt::format("{} ShowWin()", kTag));
  // Tells Exit that this player may leave without losing a cup. It is written before the panel is
  // looked for, so a missing panel does not lose it.
  Prefs().SetInt(FINISHED_FLAG, 1);
  SavePrefs();
  if (!finishPanelWin) {
    engine::LogWarning(fmt::format("{} finishPanelWin is NULL", kTag));
    return;
  }
  if (finishPanelLose) finishPanelLose->SetActive(false);
  finishPanelWin->SetActive(true);
  const std::string car = VehicleCustomization::CurrentCarName.Get();
  engine::LogInfo(fmt::format("{} Car: {}", kTag, car));
  // The quest counts decided wins only: an early win can still turn into a loss.
  if (decided && car == kVolga && !_volgaRewardGiven) {
    _volgaRewardGiven = true;
    // With 3 wins stored the count becomes 4 and nothing else happens. With 4 stored it becomes 5
    // and the quest is marked done. From 5 on it would be 6 and is held at 5.
    int wins = engine::SaturatingAdd(Prefs().GetInt(VolgaWinsKey, 0), 1);
    if (wins > 4) {
      Prefs().SetInt(VolgaQuestKey, 1);
      wins = 5;
    }
    Prefs().SetInt(VolgaWinsKey, wins);
    SavePrefs();
  }
  engine::LogInfo(fmt::format("{} finishPanelWin active={}", kTag, finishPanelWin->ActiveSelf()));
}

void DuelFinishManager::ShowLose() {
  engine::LogInfo(fmt::format("{} ShowLose()", kTag));
  if (!finishPanelLose) {
    engine::LogWarning(fmt::format("{} finishPanelLose is NULL", kTag));
    return;
  }
  // Takes away the early win panel a master may have seen before the decision went to the other
  // car.
  if (finishPanelWin) finishPanelWin->SetActive(false);
  finishPanelLose->SetActive(true);
  engine::LogInfo(fmt::format("{} finishPanelLose active={}", kTag, finishPanelLose->ActiveSelf()));
  // Every caller sets _resultShown before calling, and tests it beforehand, so this cup is taken
  // once per duel.
  AddCups(-1);
}

void DuelFinishManager::Exit() {
  // A win already shown or a win decided for this player spares the cup. _exitPenalized keeps a
  // second press of the button from taking another.
  const bool flagged = Prefs().GetInt(FINISHED_FLAG, 0) == 1;
  const bool winner = _winnerActorDecided != -1 && _winnerActorDecided == LocalActor();
  if (!flagged && !winner && !_exitPenalized) {
    _exitPenalized = true;
    PenalizeEarlyLeave();
  }
  if (!_PauseCanvas) {
    engine::LogWarning(fmt::format("{} No pause panel to leave through", kTag));
    return;
  }
  // The leaving itself is the pause panel's work; this method only settles the cup first.
  _PauseCanvas->OnExitButtonClick();
}

void DuelFinishManager::PenalizeEarlyLeave() {
  engine::LogInfo(fmt::format("{} Early leave: -1 cup", kTag));
  AddCups(-1);
}

void DuelFinishManager::AddCups(int change) {
  // The count never falls below zero: 3 cups and a loss give 2, while 0 and a loss stay 0. The
  // saturating sum keeps a huge stored value from wrapping round to a negative one.
  const int cups = std::max(0, engine::SaturatingAdd(Prefs().GetInt(CupsKey, 0), change));
  Prefs().SetInt(CupsKey, cups);
  // Saved before posting, so the stored count does not depend on the leaderboard.
  SavePrefs();
  PostCups(cups);
}

// The cups change either way; only a manager that carries the post sends them.
void DuelFinishManager::PostCups(int cups) {
  if (auto* post = GetObject().GetComponent<PostToLeaderboard>()) post->PostValueOnLeaderboard(cups, false);
}

}  // namespace game
