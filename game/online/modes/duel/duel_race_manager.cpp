/*
 * Takes a duel from waiting for the second player to the moment the cars may drive, or back to the
 * menu if it is called off first. The master picks a start time on the server clock and sends it
 * with `EV_START` to everyone, itself included; receiving that event is what starts the countdown
 * on each client. The countdown ends in `EnableLocalControls(true)`, and `_controlsEnabled` then
 * marks the race as on: later starts are ignored and a leaving player no longer aborts. `_aborted`
 * closes the other way out, through `AbortAndExit` and a delayed return to the menu.
 */
#include "game/online/modes/duel/duel_race_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/online/modes/duel/room_int.h"
#include "game/online/net/room_sender.h"
#include "game/online/net/room_text.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

constexpr const char* kTag = "[DuelRace]";
constexpr const char* kNoName = "\u2014";

// The value under `key` when it is a non-empty text; else empty.
std::string TextProperty(const services::RoomTable& table, const std::string& key) {
  const auto found = table.find(key);
  if (found == table.end() || !found->second.IsString()) return "";
  return found->second.String();
}

// `blocks` counts only while the group is shown, so a hidden group takes no touches. Alpha alone
// hides it here; callers that also want the object off switch it themselves.
void ShowGroup(engine::ui::PanelGroup& group, bool on, bool blocks) {
  group.SetAlpha(on ? 1.F : 0.F);
  group.SetBlocksRaycasts(blocks && on);
  group.SetInteractable(blocks && on);
}

}  // namespace

services::RoomClient& DuelRaceManager::Client() const { return services::RoomClient::Of(GetWorld()); }

std::int32_t DuelRaceManager::ServerNow() const { return Client().ServerTimestamp(); }

// ---- Lifecycle -----------------------------------------------------------------------------------

void DuelRaceManager::OnCreate() {
  Client().SetAutomaticallySyncScene(true);
  SetWaitingUI(true);
  SetCountdownUI("", false);
  if (countdownGroup) {
    ShowGroup(*countdownGroup, false, false);
    countdownGroup->GetObject().SetActive(false);
  }
  SetStartBanner(false);
  EnableLocalControls(false);
  UpdateCarNamesUI();
}

void DuelRaceManager::OnStart() {
  TryScheduleOrWait();
  UpdateCarNamesUI();
}

// Covers the scene starting with both players already in the room; `OnPlayerEnteredRoom` covers
// the second one arriving later. Alone, the client keeps the waiting text. With two, both show the
// ready text, but only the master goes on to send a start.
void DuelRaceManager::TryScheduleOrWait() {
  services::RoomClient& client = Client();
  SetWaitingUI(true);
  if (!client.InRoom() || client.PlayerCount() < 2) return;
  SetWaitingText(engine::ui::Localization::Of(GetWorld()).GetText("duel.ready"));
  if (!client.IsMasterClient()) return;
  // The sum is made in 64 bits because the server clock is a 32-bit value that may be near its
  // limit: 2147483000 plus a 3 second countdown is 2147486000, too large for `int32_t` until
  // `WrapTimestamp` brings it back into range.
  SendStartEvent(services::WrapTimestamp(static_cast<std::int64_t>(ServerNow()) + countdownSeconds * 1000LL), true);
  SetCountdownUI("", true);
}

// ---- Room notices --------------------------------------------------------------------------------

void DuelRaceManager::OnPlayerEnteredRoom(const services::RoomPlayer& /*player*/) {
  UpdateCarNamesUI();
  services::RoomClient& client = Client();
  // Both clients refresh the names above, but only the master goes on, and only when this arrival
  // makes exactly two.
  if (_aborted || client.PlayerCount() != 2 || !client.IsMasterClient()) return;
  // The room is closed and hidden before the start goes out, so no third player joins a duel under
  // way.
  client.SetOpen(false);
  client.SetVisible(false);
  services::RoomTable properties = client.RoomProperties();
  properties["st"] = "race";
  properties["sealed"] = true;
  client.SetRoomProperties(properties);
  _startServerTs = services::WrapTimestamp(static_cast<std::int64_t>(ServerNow()) + countdownSeconds * 1000LL);
  // The master's own countdown does not begin here but when this event comes back to it through
  // `OnEvent`.
  SendStartEvent(*_startServerTs, true);
  ShowReady();
}

void DuelRaceManager::OnPlayerLeftRoom(const services::RoomPlayer& /*player*/) {
  // After the start the one left races alone; the finish line decides.
  if (_controlsEnabled || _aborted) return;
  if (Client().IsMasterClient()) {
    Client().RaiseEvent(EV_ABORT, services::RoomValue(),
                        {services::ReceiverGroup::All, services::EventCaching::DoNotCache});
  }
  // Aborts at once without waiting for `EV_ABORT`; when that event arrives as well, `_aborted`
  // makes the second call do nothing.
  AbortAndExit(AbortReason);
}

void DuelRaceManager::OnRoomPropertiesUpdate(const services::RoomTable& changed, int /*writer*/) {
  if (changed.contains("car")) UpdateCarNamesUI();
}

void DuelRaceManager::OnPlayerPropertiesUpdate(const services::RoomPlayer& /*target*/,
                                               const services::RoomTable& changed, int /*writer*/) {
  if (changed.contains("carId")) UpdateCarNamesUI();
}

void DuelRaceManager::OnEvent(int code, const services::RoomValue& content, int sender) {
  // Other codes leave before the sender check, since a finish notice, for instance, may rightly
  // come from a player who is not the master.
  if (code != EV_START && code != EV_ABORT) return;
  if (!AcceptRoomSender(kTag, code, sender, Client().MasterClientActorNumber(), RoomSenderRole::Master)) return;
  if (code == EV_START) {
    OnStartEvent(content);
  } else {
    AbortAndExit(AbortReason);
  }
}

void DuelRaceManager::OnStartEvent(const services::RoomValue& content) {
  std::int32_t ts = 0;
  std::string error;
  if (!RoomInt(content, &ts, &error)) {
    engine::LogWarning(fmt::format("{} EV_START: not a start time -> {}", kTag, error));
    return;
  }
  // Once the race is on (or called off) a start can only confuse the player.
  if (_controlsEnabled || _aborted) {
    engine::LogInfo(fmt::format("{} EV_START ts={} ignored: the race has {}", kTag, ts,
                                _aborted ? "been aborted" : "started"));
    return;
  }
  // Stored even when a countdown is running: the routine reads this value anew every frame, so a
  // second start moves the time instead of adding a countdown.
  _startServerTs = ts;
  SetCountdownUI("", true);
  if (_started) return;
  // Set before the routine's first step, so a second start in the same notices starts no second one.
  _started = true;
  // The handle is kept so that `AbortAndExit` can stop the countdown.
  _countdown = StartRoutine(CoCountdownAndStart());
}

void DuelRaceManager::SendStartEvent(std::int32_t ts, bool cacheInRoom) {
  engine::LogInfo(fmt::format("{} Send EV_START ts={}", kTag, ts));
  Client().RaiseEvent(EV_START, ts,
                      {services::ReceiverGroup::All,
                       cacheInRoom ? services::EventCaching::AddToRoomCache : services::EventCaching::DoNotCache});
}

// ---- Countdown and start -------------------------------------------------------------------------

engine::Routine DuelRaceManager::CoCountdownAndStart() {
  SetCountdownUI("", true);
  while (true) {
    // Measured against the server clock each frame rather than summed from frame times, so a slow
    // phone does not drift from the other one.
    const std::int32_t remaining = services::TimestampDifference(*_startServerTs, ServerNow());
    // A start time already past when it is received ends the loop on the first pass, and the
    // controls come on without a count.
    if (remaining <= 0) break;
    // Rounds up to whole seconds: 3000 and 2001 ms both show 3, 2000 shows 2, and 1 ms still shows
    // 1, so 0 is not displayed.
    SetCountdownUI(std::to_string((remaining + 999) / 1000), true);
    co_await engine::NextFrame();
  }
  SetWaitingUI(false);
  SetCountdownUI("", false);
  EnableLocalControls(true);
  engine::LogInfo(fmt::format("{} Start at ts={}", kTag, *_startServerTs));
  const engine::RoutineHandle flash = StartRoutine(FlashStart());
  co_await flash;
}

engine::Routine DuelRaceManager::FlashStart() {
  SetStartBanner(true);
  co_await engine::WaitSeconds(startFlashTime);
  SetStartBanner(false);
}

// ---- Abort ---------------------------------------------------------------------------------------

void DuelRaceManager::AbortAndExit(const std::string& reason) {
  // The first reason stands; later calls neither change the text nor start a second exit.
  if (_aborted) return;
  _aborted = true;
  engine::LogInfo(fmt::format("{} Abort: {}", kTag, reason));
  // Left running, the countdown would reach its end and switch the controls back on during the
  // exit.
  if (_countdown.IsRunning()) StopRoutine(_countdown);
  EnableLocalControls(false);
  SetCountdownUI("", false);
  SetStartBanner(false);
  SetWaitingUI(true);
  // Must follow `SetWaitingUI(true)`, which writes the default waiting text over whatever was
  // there.
  SetWaitingText(reason);
  StartRoutine(CoExitToMenu());
}

// Straight to the menu, not through the curtain: the room is already gone.
engine::Routine DuelRaceManager::CoExitToMenu() {
  co_await engine::WaitSeconds(ExitDelaySeconds);
  Client().LeaveRoom();
  engine::LogInfo(fmt::format("{} Leaving for {}", kTag, mainMenuScene));
  GetWorld().Scenes().LoadScene(mainMenuScene);
}

// ---- Car names -----------------------------------------------------------------------------------

std::string DuelRaceManager::GetLocalCarName() const {
  const services::RoomClient& client = Client();
  // The `carId` shared with the room comes first; outside a room, or before it is set, the name
  // falls back to the car chosen on this device.
  if (const services::RoomPlayer* local = client.InRoom() ? client.LocalPlayer() : nullptr) {
    std::string id = TextProperty(local->customProperties, "carId");
    if (!id.empty()) return id;
  }
  return VehicleCustomization::CurrentCarName.Get();
}

std::string DuelRaceManager::GetOpponentCarName() const {
  const services::RoomClient& client = Client();
  if (!client.InRoom()) return "";
  const std::string roomCar = TextProperty(client.RoomProperties(), "car");
  for (const services::RoomPlayer* player : client.PlayerList()) {
    if (player->isLocal) continue;
    std::string id = TextProperty(player->customProperties, "carId");
    if (!id.empty()) return id;
    // The room's `car` describes the master's car, so it stands in only for an opponent who is the
    // master. Any other opponent without a `carId` yields an empty name, shown as a dash.
    return player->actorNumber == client.MasterClientActorNumber() ? roomCar : "";
  }
  // No opponent is listed: a client that is not the master can still name the master's car from
  // the room.
  return client.IsMasterClient() ? "" : roomCar;
}

void DuelRaceManager::UpdateCarNamesUI() {
  const std::string local = GetLocalCarName();
  const std::string opponent = GetOpponentCarName();
  // The opponent's name comes from its phone, and the room's from the master's: shown as label-safe.
  if (car1) car1->SetText(local.empty() ? kNoName : RoomTextForLabel(LimitRoomText(local)));
  if (car2) car2->SetText(opponent.empty() ? kNoName : RoomTextForLabel(LimitRoomText(opponent)));
}

// ---- Screen --------------------------------------------------------------------------------------

void DuelRaceManager::SetWaitingText(const std::string& text) {
  if (waitingText) waitingText->SetText(text);
}

void DuelRaceManager::ShowReady() {
  SetWaitingUI(true);
  SetWaitingText(engine::ui::Localization::Of(GetWorld()).GetText("duel.ready"));
  SetCountdownUI("", true);
}

// Rewrites the text on every call, so a caller with its own message sets it afterwards.
void DuelRaceManager::SetWaitingUI(bool on) {
  if (waitingPanel) ShowGroup(*waitingPanel, on, true);
  SetWaitingText(on ? engine::ui::Localization::Of(GetWorld()).GetText("duel.waiting") : "");
}

void DuelRaceManager::SetCountdownUI(const std::string& text, bool visible) {
  if (countdownText) countdownText->SetText(text);
  // With a group, the group is switched and the label's own object is left alone; the label is
  // switched directly only when there is no group.
  if (countdownGroup) {
    countdownGroup->GetObject().SetActive(visible);
    ShowGroup(*countdownGroup, visible, false);
  } else if (countdownText) {
    countdownText->GetObject().SetActive(visible);
  }
}

void DuelRaceManager::SetStartBanner(bool on) {
  if (!startBanner) return;
  ShowGroup(*startBanner, on, false);
  startBanner->GetObject().SetActive(on);
}

void DuelRaceManager::EnableLocalControls(bool on) {
  // Set even if both lists are empty, because `OnPlayerLeftRoom` and `OnStartEvent` read this flag
  // to tell whether the race is on.
  _controlsEnabled = on;
  for (const auto& component : localControlComponents) {
    if (component) component->SetEnabled(on);
  }
  for (const auto& object : controlUiToDisable) {
    if (object) object->SetActive(on);
  }
}

}  // namespace game
