/*
 * Turns the end of a King race into the local player's result: a finishing place or a win, with
 * the cups, money and XP that go with it. Running out of lives marks the player out, derives the
 * place from who is still in and shows the finish screen, while the win check needs a started race
 * with the local player as the last one in. Both paths share _resultAwarded, so whichever pays
 * first shuts out the other's reward. Cups and the car's win count live in the preferences and are
 * saved at each change.
 */
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/saturating_add.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "game/core/post_to_leaderboard.h"
#include "game/core/xp_manager.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "game/online/net/pause_canvas.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace game {

namespace {

constexpr const char* kTag = "[KingMode]";
constexpr const char* kCups = "Cups";
constexpr const char* kDamasWins = "DamasWins";
constexpr const char* kKingQuest = "questCompleted_3";

struct PlaceReward {
  int place;
  int cups;
  const char* cupsText;
  int xp;
  const char* xpText;
};
// A place without a row, such as 1, pays nothing and leaves both reward labels untouched; a win is
// paid in ShowWinScreen. The texts are separate from the amounts, so a changed reward needs both
// edited.
constexpr PlaceReward kPlaceRewards[] = {
    {2, 1, "+1", 150, "+150"},
    {3, 0, "0", 50, "+50"},
    {4, -1, "-1", 0, "+0"},
    {5, -2, "-2", 0, "+0"},
};

services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }

}  // namespace

int KingModeManager::CountPlayersStillIn() const {
  if (!Client().InRoom()) return _isAlive ? 1 : 0;
  int still = 0;
  for (const services::RoomPlayer* player : Client().PlayerList()) {
    if (player->isLocal) {
      still += _isAlive ? 1 : 0;
      continue;
    }
    const auto found = _aliveByActor.find(player->actorNumber);
    // A player with no entry counts as still in; only a stored false takes one out.
    still += found == _aliveByActor.end() || found->second ? 1 : 0;
  }
  return still;
}

void KingModeManager::OnOutOfLives() {
  if (_isAlive) {
    _isAlive = false;
    if (InRoom()) Client().SetLocalPlayerProperties({{AliveKey, false}});
  }
  EnableLocalControls(false);
  ShowFinishScreen(ComputeLoserPlace());
  CheckWinCondition();
}

int KingModeManager::ComputeLoserPlace() const {
  // OnOutOfLives clears _isAlive first, so the count holds only the others: 3 still in gives place
  // 4. The inner max keeps the bounds ordered, which std::clamp requires, even if requiredPlayers
  // is 0.
  return std::clamp(CountPlayersStillIn() + 1, 1, std::max(1, requiredPlayers));
}

void KingModeManager::ShowFinishScreen(int place) {
  if (finishScreen) {
    ShowScreen(finishScreen, true);
    if (_pauseBtn) _pauseBtn->SetActive(false);
  }
  if (finishPlaceText) {
    const std::string format = SafeLocalize("king.place_format", "Ваше место: {0}/{1}");
    try {
      // The pattern is known only at run time, so a malformed translation throws here and the
      // label falls back to the bare number.
      finishPlaceText->SetText(fmt::format(fmt::runtime(format), place, requiredPlayers));
    } catch (const fmt::format_error&) {
      finishPlaceText->SetText(std::to_string(place));
    }
  }
  // A repeated call may refresh the screen and place text, but rewards and the exit timer pass
  // this point once.
  if (_resultAwarded) return;
  _resultAwarded = true;
  const auto* reward = std::find_if(std::begin(kPlaceRewards), std::end(kPlaceRewards),
                                    [place](const PlaceReward& row) { return row.place == place; });
  if (reward != std::end(kPlaceRewards)) {
    AddCups(reward->cups);
    if (_cupsText) _cupsText->SetText(reward->cupsText);
    if (reward->xp > 0) AddXP(reward->xp);
    if (_xpText) _xpText->SetText(reward->xpText);
  }
  CancelInvoke("Exit");
  Invoke("Exit", ExitDelaySeconds, [this] { Exit(); });
}

void KingModeManager::AddCups(int amount) {
  // The total stops at zero: 1 cup with -2 leaves 0. The leaderboard gets this new total, not the
  // change.
  const int cups = std::max(0, engine::SaturatingAdd(Prefs().GetInt(kCups, 0), amount));
  Prefs().SetInt(kCups, cups);
  Prefs().Save();
  if (auto* post = GetObject().GetComponent<PostToLeaderboard>()) post->PostValueOnLeaderboard(cups, false);
}

void KingModeManager::AddXP(int amount) { XPManager::AddXP(amount); }

// Only this phone's own countdown, to a start the master scheduled, puts it in a race: a stage of
// "race" in the room is no race of its own, and every player gone then would hand it the win.
void KingModeManager::CheckWinCondition() {
  if (!_raceStarted) return;
  if (_isAlive && CountPlayersStillIn() == 1) {
    StopLocalVehicle();
    ShowWinScreen();
  }
}

engine::Object* KingModeManager::OwnCar() const {
  // The active vehicle wins; otherwise the first network view this client owns stands in, and null
  // means neither exists.
  if (auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle(GetWorld())) return &car->GetObject();
  for (services::NetworkView* view : GetWorld().FindObjectsOfType<services::NetworkView>()) {
    if (view->IsMine()) return &view->GetObject();
  }
  return nullptr;
}

void KingModeManager::StopLocalVehicle() {
  engine::Object* car = OwnCar();
  if (car == nullptr) return;
  if (auto* body = car->GetComponent<engine::physics::Rigidbody>()) {
    // Both velocities are cleared before the body turns kinematic, so no leftover motion stays on
    // it.
    body->SetVelocity(glm::vec3(0.F));
    body->SetAngularVelocity(glm::vec3(0.F));
    body->SetKinematic(true);
  }
  if (auto* controller = car->GetComponent<engine::vehicle::CarController>()) controller->SetEnabled(false);
  EnableLocalControls(false);
}

void KingModeManager::ShowWinScreen() {
  if (_winShown) return;
  _winShown = true;
  ShowScreen(winScreen, true);
  if (_pauseBtn) _pauseBtn->SetActive(false);
  if (_resultAwarded) return;
  _resultAwarded = true;
  if (IAPSystem* wallet = IAPSystem::Instance()) wallet->Earn(WinMoney);
  engine::LogInfo(fmt::format("{} Win rewards granted: +{}, +{} cups (once)", kTag, WinMoney, WinCups));
  AddCups(WinCups);
  AddXP(WinXP);
  CheckDamasWins();
}

void KingModeManager::CheckDamasWins() {
  const std::string& car = VehicleCustomization::CurrentCarName.Get(GetWorld());
  engine::LogInfo(fmt::format("{} Current car: {}", kTag, car));
  if (car != "Damas" || _damasWinCounted) return;
  _damasWinCounted = true;
  int wins = engine::SaturatingAdd(Prefs().GetInt(kDamasWins, 0), 1);
  // The third win completes the quest: a stored 2 becomes 3 and sets the flag. Later wins are
  // written back as 3, so the count never grows past it.
  if (wins > 2) {
    Prefs().SetInt(kKingQuest, 1);
    wins = 3;
  }
  Prefs().SetInt(kDamasWins, wins);
  Prefs().Save();
}

void KingModeManager::Exit() {
  if (AdsSystem* ads = AdsSystem::Instance()) ads->TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
  if (PauseCanvas) PauseCanvas->OnExitButtonClick();
}

}  // namespace game
