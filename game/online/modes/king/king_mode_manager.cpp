/*
 * Takes a King match from the empty room into the race: settles the arena layout, waits for
 * players, counts down to a shared server time and switches controls and labels. Room notices make
 * the master raise a start or a cancel event, and clients, the master included, change their
 * countdown state when that event arrives. _startServerTs marks a scheduled start and stays set
 * through the race, so _raceStarted is needed beside it to tell a pending start from a past one.
 * OnCreate must first settle which instance is live, because a duplicate ignores the later
 * notices.
 */
#include "game/online/modes/king/king_mode_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "game/online/modes/king/server_time.h"
#include "game/online/net/room_sender.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

constexpr const char* kTag = "[KingMode]";

bool HasKey(const services::RoomTable& table, const std::string& key) { return table.find(key) != table.end(); }

}  // namespace

KingModeManager* KingModeManager::Instance() {
  engine::World* world = engine::World::CurrentOrNull();
  return world != nullptr ? instance_.Get(*world).Get() : nullptr;
}

services::RoomClient& KingModeManager::Client() const { return services::RoomClient::Of(GetWorld()); }
bool KingModeManager::InRoom() const { return Client().InRoom(); }
// False outside a room, so code guarded by this never writes room state without one.
bool KingModeManager::IsMaster() const { return InRoom() && Client().IsMasterClient(); }
std::int32_t KingModeManager::ServerNow() const { return Client().ServerTimestamp(); }
// The fallback depends on the use: the labels and the scheduling count the player alone as 1, the
// check after a leave counts 0.
int KingModeManager::RoomPlayerCount(int withoutRoom) const { return InRoom() ? Client().PlayerCount() : withoutRoom; }

// ---- Lifecycle -----------------------------------------------------------------------------------

void KingModeManager::OnCreate() {
  if (KingModeManager* existing = instance_.Get(GetWorld()).Get(); existing != nullptr && existing != this) {
    engine::LogWarning(fmt::format("{} Duplicate KingModeManager on {}, destroying this one. Existing: {}", kTag,
                                   GetObject().Name(), existing->GetObject().Name()));
    // The flag keeps this instance's callbacks idle for as long as it still exists; the live
    // manager keeps the slot.
    _duplicate = true;
    GetWorld().Destroy(GetObject());
    return;
  }
  instance_.Get(GetWorld()) = engine::Ref<KingModeManager>(this);
  if (IsMaster()) {
    SelectLevel();
  } else {
    // Also the path taken outside a room, where it only logs a warning; OnStart and OnJoinedRoom
    // try again.
    LoadLevelFromRoomProperties();
  }
  EnsureControlComponentsCached();
  Client().SetAutomaticallySyncScene(true);

  SetWaitingUI(true);
  UpdatePlayersCountUI();
  SetCountdownUI("", false);
  if (countdownGroup) {
    engine::tween::SetHidden(*countdownGroup);
    countdownGroup->GetObject().SetActive(false);
  }
  if (!waitingPanel) engine::LogWarning(fmt::format("{} waitingPanel is not assigned", kTag));
  if (!countdownText) engine::LogWarning(fmt::format("{} countdownText is not assigned", kTag));
  if (!countdownGroup) engine::LogWarning(fmt::format("{} countdownGroup is not assigned", kTag));

  EnableLocalControls(false);
  // At least one life, even if the scene sets zero or less.
  _lives = std::max(1, startingLives);
  UpdateHeartsUI();
  ShowScreen(finishScreen, false);
  ShowScreen(winScreen, false);
  _isAlive = true;
  _resultAwarded = false;
  _winShown = false;

  FixUpShrinkTimes();
  ResetArena(true, "00:00");
}

void KingModeManager::OnEnable() {
  if (_duplicate) return;
  // Takes the slot back after OnDisable has cleared it.
  instance_.Get(GetWorld()) = engine::Ref<KingModeManager>(this);
}

void KingModeManager::OnDisable() {
  auto& slot = instance_.Get(GetWorld());
  // A duplicate being torn down must not clear the slot of the live manager.
  if (slot.Get() == this) slot.Reset();
}

void KingModeManager::OnStart() {
  if (_duplicate) return;
  // OnCreate may have run before the room was joined, so a master still without a level in the
  // room picks one now.
  if (InRoom() && IsMaster() && !HasKey(Client().RoomProperties(), ROOM_PROP_LEVEL)) {
    SelectLevel();
    EvaluateAndScheduleIfReady();
    return;
  }
  // Zero means that no layout has been applied yet.
  if (InRoom() && currentLevel == 0) LoadLevelFromRoomProperties();
  EvaluateAndScheduleIfReady();
}

void KingModeManager::OnUpdate() {
  if (_duplicate) return;
  UpdateMatchTimer();
}

// ---- Arena layout --------------------------------------------------------------------------------

void KingModeManager::SelectLevel() {
  const services::RoomTable& properties = Client().RoomProperties();
  // A level already in the room wins over a new draw, so calling this again, or on another master,
  // does not change the arena. A value that is not an int counts as none.
  if (const auto found = properties.find(ROOM_PROP_LEVEL); InRoom() && found != properties.end() && found->second.IsInt()) {
    ApplyLevel(found->second.Int());
    engine::LogInfo(fmt::format("{} Level already selected in room: {}", kTag, found->second.Int()));
    return;
  }
  // A draw of 0.3 gives level 1; 0.4 and above gives level 2.
  const int level = GetWorld().GetRandom().Range(0.F, 1.F) < 0.4F ? 1 : 2;
  // Applied here directly because OnRoomPropertiesUpdate skips the master.
  ApplyLevel(level);
  if (InRoom()) Client().SetRoomProperties({{ROOM_PROP_LEVEL, level}});
  engine::LogInfo(fmt::format("{} Master selected level {} and saved to room properties", kTag, level));
}

void KingModeManager::LoadLevelFromRoomProperties() {
  if (!InRoom()) {
    engine::LogWarning(fmt::format("{} Cannot load level: not in room", kTag));
    return;
  }
  const services::RoomTable& properties = Client().RoomProperties();
  if (const auto found = properties.find(ROOM_PROP_LEVEL); found != properties.end() && found->second.IsInt()) {
    ApplyLevel(found->second.Int());
    engine::LogInfo(fmt::format("{} Loaded level {} from room properties", kTag, found->second.Int()));
    return;
  }
  engine::LogInfo(fmt::format("{} Level not yet selected in room, waiting for master...", kTag));
  // Both layouts stay hidden until the master's choice arrives through OnRoomPropertiesUpdate.
  if (level1) level1->SetActive(false);
  if (level2) level2->SetActive(false);
  currentLevel = 0;
}

void KingModeManager::ApplyLevel(int level) {
  currentLevel = level;
  if (level1) level1->SetActive(level == 1);
  // Any value but 1 shows the second layout, so exactly one of the two is active whatever int the
  // room holds.
  if (level2) level2->SetActive(level != 1);
  engine::LogInfo(fmt::format("{} Applied level {} locally", kTag, level));
}

// ---- Scheduling ----------------------------------------------------------------------------------

void KingModeManager::EvaluateAndScheduleIfReady() {
  // Runs on all clients for the labels; past the player check only the master goes on to schedule.
  if (_raceStarted) return;
  const int players = RoomPlayerCount(1);
  UpdatePlayersCountUI();
  SetWaitingUI(true);
  if (players < requiredPlayers) {
    CancelCountdownIfMaster();
    OpenRoomForMorePlayersIfMaster();
    return;
  }
  // Must follow SetWaitingUI, which has just written the waiting text into the same label.
  if (waitingText) waitingText->SetText(SafeLocalize("king.ready", "Готово к старту"));
  if (!IsMaster()) return;
  services::RoomClient& client = Client();
  // The room closes before the start is sent; the cancel handler opens it again.
  client.SetOpen(false);
  client.SetVisible(false);
  client.SetRoomProperties({{"st", "ready"}});
  const std::int32_t now = ServerNow();
  // Set before the event returns, so a leave in between already finds a start to cancel. The
  // product is taken in 64 bits and cannot overflow: 5 s gives 5000 ms after now.
  _startServerTs = AddServerMs(now, static_cast<std::int64_t>(countdownSeconds) * 1000);
  engine::LogInfo(fmt::format("{} Scheduling start: now={}, startTs={}, countdown={}, players={}", kTag, now,
                              *_startServerTs, countdownSeconds, players));
  SendStartEvent(*_startServerTs, true);
  SetCountdownUI("", true);
}

// A start scheduled and not yet reached is cancelled, whoever scheduled it: else a leave before the
// start event returns would let fewer players race in an open room.
void KingModeManager::CancelCountdownIfMaster() {
  if (IsMaster() && StartScheduled() && !_raceStarted) SendCancelEvent();
}

void KingModeManager::OpenRoomForMorePlayersIfMaster() {
  if (!IsMaster()) return;
  services::RoomClient& client = Client();
  client.SetOpen(true);
  client.SetVisible(true);
  // Undoes the "sealed" mark that BeginRace sets.
  client.SetRoomProperties({{"st", "wait"}, {"sealed", false}});
}

void KingModeManager::SendStartEvent(std::int32_t ts, bool cacheInRoom) {
  services::RaiseEventOptions options;
  options.receivers = services::ReceiverGroup::All;
  // A cached start also reaches players who join after it was raised, so it has to be taken out
  // again on a cancel.
  options.caching = cacheInRoom ? services::EventCaching::AddToRoomCache : services::EventCaching::DoNotCache;
  Client().RaiseEvent(EV_START, ts, options, true);
}

void KingModeManager::SendCancelEvent() {
  services::RoomClient& client = Client();
  // Only this master's cached starts go: the cars' cached looks (66, 67) must stay for joiners.
  services::RaiseEventOptions removal;
  removal.receivers = services::ReceiverGroup::All;
  removal.caching = services::EventCaching::RemoveFromRoomCache;
  client.RaiseEvent(EV_START, nullptr, removal, true);
  // Raised after the removal. The master does not reset itself here but in OnEvent, when its own
  // cancel comes back.
  services::RaiseEventOptions options;
  options.receivers = services::ReceiverGroup::All;
  client.RaiseEvent(EV_CANCEL, nullptr, options, true);
}

// ---- Countdown -----------------------------------------------------------------------------------

void KingModeManager::OnStartEvent(std::int32_t startTs) {
  // Stored before the running check, so a second start event moves the target of the countdown
  // under way instead of starting another: the loop reads the new time on its next frame.
  _startServerTs = startTs;
  engine::LogInfo(fmt::format("{} EV_START received: startTs={}, localServerTs={}", kTag, startTs, ServerNow()));
  if (_countdownRunning || _raceStarted) return;
  SetCountdownUI("", true);
  _countdownRunning = true;
  // The routine gets the raised number and compares it with the current one on each step.
  _countdownRoutine = StartRoutine(CoCountdownAndStart(++_countdownGeneration));
}

engine::Routine KingModeManager::CoCountdownAndStart(int generation) {
  engine::LogInfo(fmt::format("{} CoCountdownAndStart BEGIN id={}", kTag, generation));
  _countdownRunning = true;
  _resultAwarded = false;
  _winShown = false;
  while (true) {
    // The flags alone are not enough: after a cancel and a new start between two frames they look
    // valid again. The number tells: routine 1 is cancelled (2), a new one starts as 3, and
    // routine 1 ends here.
    if (_raceStarted || generation != _countdownGeneration || !_countdownRunning || !_startServerTs) co_return;
    const std::optional<int> left = CountdownSecondsLeft(ServerMsBetween(*_startServerTs, ServerNow()));
    // No seconds left ends the wait, so a client that gets the start late goes straight into the
    // race.
    if (!left) break;
    SetCountdownUI(std::to_string(*left), true);
    co_await engine::NextFrame();
  }
  BeginRace(generation);
  // Comes after BeginRace, which hides the countdown group that the flash may use.
  StartRoutine(FlashStart());
}

void KingModeManager::BeginRace(int generation) {
  // Needs _startServerTs to be set; the countdown loop has checked it in the same step.
  engine::LogInfo(fmt::format("{} START race: scheduledTs={}, serverNow={}, id={}", kTag, *_startServerTs, ServerNow(),
                              generation));
  // The copy holds the race's own start time, as a later start event would still overwrite
  // _startServerTs.
  _raceStartServerTs = _startServerTs;
  SetCountdownUI("", false);
  SetWaitingUI(false);
  EnableLocalControls(true);
  _raceStarted = true;
  _isAlive = true;
  // Replaces whatever this player's flag held before; each client writes only its own.
  if (InRoom()) Client().SetLocalPlayerProperties({{AliveKey, true}});
  ResetArena(false, "00:00");
  _countdownRunning = false;
  if (IsMaster()) Client().SetRoomProperties({{"st", "race"}, {"sealed", true}});
}

engine::Routine KingModeManager::FlashStart() {
  if (startBanner) {
    startBanner->SetActive(true);
    co_await engine::WaitSeconds(startFlashTime);
    // Checked again because the object may have gone during the wait.
    if (startBanner) startBanner->SetActive(false);
  } else if (countdownText) {
    // The label shows through its group, which the start has just hidden.
    SetCountdownUI("START", true);
    // With a group set, SetCountdownUI switches only the group, so the label itself is turned on
    // here.
    countdownText->GetObject().SetActive(true);
    co_await engine::WaitSeconds(startFlashTime);
    if (countdownText) SetCountdownUI("", false);
  }
}

void KingModeManager::StopCountdownLocally() {
  // Without this, the next leave would take the start as still pending and send another cancel.
  _startServerTs.reset();
  _raceStartServerTs.reset();
  _countdownRunning = false;
  // Ends a routine that is still waiting for its next frame.
  ++_countdownGeneration;
  SetCountdownUI("", false);
  _raceStarted = false;
  EnableLocalControls(false);
  ResetArena(false, "");
}

// ---- Room notices --------------------------------------------------------------------------------

void KingModeManager::OnJoinedRoom() {
  if (_duplicate) return;
  // Covers a manager that was created before the room was joined.
  if (IsMaster() && !HasKey(Client().RoomProperties(), ROOM_PROP_LEVEL)) {
    SelectLevel();
  } else {
    LoadLevelFromRoomProperties();
  }
}

void KingModeManager::OnPlayerEnteredRoom(const services::RoomPlayer& /*player*/) {
  if (_duplicate) return;
  UpdatePlayersCountUI();
  // With 5 required, the fifth arrival schedules the start. A further arrival during the countdown
  // schedules afresh and so puts the start off by a full countdownSeconds.
  if (IsMaster() && !_raceStarted) EvaluateAndScheduleIfReady();
}

void KingModeManager::OnPlayerLeftRoom(const services::RoomPlayer& player) {
  if (_duplicate) return;
  // Erased before the win check, so the leaver's last flag no longer takes part in it.
  _aliveByActor.erase(player.actorNumber);
  UpdatePlayersCountUI();
  // Ahead of the race check below, since a leave during the race can decide the match.
  CheckWinCondition();
  if (_raceStarted) return;
  const int players = RoomPlayerCount(0);
  // With 5 required, going from 6 to 5 players keeps the start and going from 5 to 4 cancels it.
  // The room is reopened when the cancel returns, not here.
  if (IsMaster() && StartScheduled() && players < requiredPlayers) {
    SendCancelEvent();
  } else if (IsMaster() && !StartScheduled()) {
    EvaluateAndScheduleIfReady();
  }
}

// The new master takes over a start the old one scheduled: with a player gone it cannot stand.
void KingModeManager::OnMasterClientSwitched(const services::RoomPlayer& /*newMaster*/) {
  if (_duplicate || _raceStarted || !IsMaster()) return;
  if (StartScheduled()) {
    SendCancelEvent();
  } else {
    // Nothing is pending, so the new master judges the player count for itself.
    EvaluateAndScheduleIfReady();
  }
}

// The room client passes on the level only as the master wrote it.
void KingModeManager::OnRoomPropertiesUpdate(const services::RoomTable& changed, int /*writer*/) {
  if (_duplicate || IsMaster()) return;
  const auto found = changed.find(ROOM_PROP_LEVEL);
  if (found == changed.end() || !found->second.IsInt()) return;
  ApplyLevel(found->second.Int());
  engine::LogInfo(fmt::format("{} Level updated from room properties: {}", kTag, found->second.Int()));
}

void KingModeManager::OnPlayerPropertiesUpdate(const services::RoomPlayer& target, const services::RoomTable& changed,
                                               int writer) {
  if (_duplicate) return;
  const auto found = changed.find(AliveKey);
  if (found == changed.end()) return;
  // Each player speaks only for itself.
  if (writer != target.actorNumber) {
    engine::LogWarning(fmt::format("{} Ignored \"alive\" of actor {} written by actor {}", kTag, target.actorNumber,
                                   writer));
    return;
  }
  // Only an explicit false means out; a null or a value of another kind counts as still in.
  _aliveByActor[target.actorNumber] = !(found->second.IsBool() && !found->second.Bool());
  CheckWinCondition();
}

void KingModeManager::OnEvent(int code, const services::RoomValue& content, int sender) {
  // Other event codes in the room belong to other listeners and pass without a warning.
  if (_duplicate || (code != EV_START && code != EV_CANCEL)) return;
  if (!AcceptRoomSender(kTag, code, sender, Client().MasterClientActorNumber(), RoomSenderRole::Master)) return;
  if (code == EV_START) {
    if (!content.IsInt()) {
      engine::LogWarning(fmt::format("{} EV_START without a start time: {}", kTag, content.ToString()));
      return;
    }
    OnStartEvent(content.Int());
    return;
  }
  // The countdown is cleared before the waiting panel returns. Reopening happens on arrival, so it
  // falls to whoever is master by then.
  StopCountdownLocally();
  SetWaitingUI(true);
  UpdatePlayersCountUI();
  OpenRoomForMorePlayersIfMaster();
}

// ---- Driving controls ----------------------------------------------------------------------------

// The scene gives its own list; the own car's controller is looked up at every switch, as the car
// comes and goes with respawns.
void KingModeManager::EnsureControlComponentsCached() {
  // Drops references whose component no longer exists.
  std::erase_if(localControlComponents, [](const engine::Ref<engine::Component>& component) { return !component; });
}

void KingModeManager::EnableLocalControls(bool on) {
  EnsureControlComponentsCached();
  for (const auto& component : localControlComponents) {
    if (component) component->SetEnabled(on);
  }
  if (autoFindControlComponents) {
    // Null while the player has no car, for example between respawns.
    if (engine::Object* car = OwnCar()) {
      if (auto* controller = car->GetComponent<engine::vehicle::CarController>()) controller->SetEnabled(on);
    }
  }
  for (const auto& object : controlUiToDisable) {
    // The objects follow the switch both ways: shown when the controls go on, hidden when they go
    // off.
    if (object) object->SetActive(on);
  }
}

// ---- Labels --------------------------------------------------------------------------------------

std::string KingModeManager::SafeLocalize(const std::string& key, const std::string& fallback) const {
  try {
    const std::string text = engine::ui::Localization::Of(GetWorld()).GetText(key);
    // An empty text or the key itself is taken as a missing translation.
    return text.empty() || text == key ? fallback : text;
  } catch (const std::exception&) {
    return fallback;
  }
}

void KingModeManager::SetWaitingUI(bool on) {
  if (waitingPanel) {
    waitingPanel->GetObject().SetActive(on);
    waitingPanel->SetAlpha(on ? 1.F : 0.F);
    waitingPanel->SetBlocksRaycasts(on);
    waitingPanel->SetInteractable(on);
  }
  if (on) {
    if (waitingText) waitingText->SetText(SafeLocalize("king.waiting", "Ожидаем игроков..."));
    // Comes after the waiting text, because without a count label it rewrites that text with the
    // count added.
    UpdatePlayersCountUI();
  } else {
    if (waitingText) waitingText->SetText("");
    if (playersCount) playersCount->SetText("");
  }
}

void KingModeManager::UpdatePlayersCountUI() {
  const int players = RoomPlayerCount(1);
  if (playersCount) {
    playersCount->SetText(fmt::format("{}/{}", players, requiredPlayers));
  } else if (waitingText) {
    // With 3 of 5 players in, the line ends in "3/5".
    waitingText->SetText(fmt::format("{}  {}/{}", SafeLocalize("king.waiting", "Ожидаем игроков..."), players,
                                     requiredPlayers));
  }
}

void KingModeManager::SetCountdownUI(const std::string& text, bool visible) {
  if (countdownText) countdownText->SetText(text);
  if (countdownGroup) {
    countdownGroup->GetObject().SetActive(visible);
    countdownGroup->SetAlpha(visible ? 1.F : 0.F);
    // Takes no touches even while visible, unlike the waiting panel, so input reaches what lies
    // beneath.
    countdownGroup->SetBlocksRaycasts(false);
    countdownGroup->SetInteractable(false);
  } else if (countdownText) {
    // Without a group, the label is shown and hidden by itself.
    countdownText->GetObject().SetActive(visible);
  }
}

void KingModeManager::UpdateHeartsUI() {
  for (std::size_t i = 0; i < lifeHearts.size(); ++i) {
    // With 2 lives, hearts 0 and 1 show and heart 2 is hidden. The signed comparison hides them
    // all if _lives falls below zero.
    if (lifeHearts[i]) lifeHearts[i]->GetObject().SetActive(static_cast<int>(i) < _lives);
  }
}

void KingModeManager::ShowScreen(const engine::Ref<engine::ui::PanelGroup>& screen, bool shown) {
  if (!screen) return;
  screen->GetObject().SetActive(shown);
  screen->SetAlpha(shown ? 1.F : 0.F);
  // A shown screen takes the touches; a hidden one must not block what is behind it.
  screen->SetBlocksRaycasts(shown);
  screen->SetInteractable(shown);
}

}  // namespace game
