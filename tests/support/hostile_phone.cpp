/*
 * Sends raw room requests from one phone and reports what changed on the others. Attack() takes a
 * PhoneState of each phone, lets Send() issue the actions, steps all phones in lockstep, then has
 * Changes() compare each other phone with its earlier state. Differences come back as readable
 * lines, so an empty list means that nothing StateOf() records has changed.
 */
#include "support/hostile_phone.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/iap_system.h"
#include "game/core/xp_manager.h"
#include "game/online/modes/duel/duel_finish_manager.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/network_view.h"
#include "services/realtime/raw_room_requests.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace testing_support {

namespace {

// The visitor Send() hands to std::visit, with one overload for each kind of action; a new kind in
// HostileAction needs its own overload here or the visit won't compile. It holds only a reference,
// so the requests object must outlive it.
struct Sender {
  const services::RawRoomRequests& raw;

  void operator()(const hostile::Event& event) const {
    raw.RaiseEvent(event.code, event.content, {event.receivers, event.caching}, event.reliable);
  }
  void operator()(const hostile::RoomWrite& write) const { raw.SetRoomProperties(write.properties, write.expected); }
  void operator()(const hostile::PlayerWrite& write) const { raw.SetPlayerProperties(write.actor, write.properties); }
  void operator()(const hostile::Destroy& destroy) const { raw.Destroy(destroy.viewId); }
  void operator()(const hostile::Call& call) const {
    raw.RemoteCall(call.viewId, call.method, call.args, call.targetActor, call.sent);
  }
};

// An unset timestamp reads "none", which keeps it distinct from one that is set to 0.
std::string Optional(const std::optional<std::int32_t>& ts) { return ts ? std::to_string(*ts) : "none"; }

std::string MatchOf(engine::World& world) {
  // A king match takes precedence: when its manager is found, the duel managers are not looked at.
  // The fields go into one string, so a change in a single one makes the whole text differ.
  if (auto* king = world.FindObjectOfType<game::KingModeManager>(true)) {
    return fmt::format("king level {} start {} raced from {} counting {} racing {} alive {} lives {} won {}",
                       king->currentLevel, Optional(king->_startServerTs), Optional(king->_raceStartServerTs),
                       king->_countdownRunning, king->_raceStarted, king->_isAlive, king->_lives, king->_winShown);
  }
  auto* race = world.FindObjectOfType<game::DuelRaceManager>(true);
  if (race == nullptr) return "none";
  std::string match = fmt::format("duel start {} started {} controls {} aborted {}", Optional(race->StartServerTs()),
                                  race->Started(), race->ControlsEnabled(), race->Aborted());
  if (auto* finish = world.FindObjectOfType<game::DuelFinishManager>(true)) {
    match += fmt::format(" crossed {} result {} winner {}", finish->LocalTriggered(), finish->ResultShown(),
                         finish->WinnerActorDecided());
  }
  return match;
}

std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // Iterating over a folder that does not exist would throw, so it counts as holding no files.
  if (folder.empty() || !std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[std::filesystem::relative(entry.path(), folder).string()] = text.str();
  }
  return files;
}

}  // namespace

void Send(services::RoomClient& phone, std::span<const HostileAction> actions) {
  const services::RawRoomRequests raw(phone);
  for (const HostileAction& action : actions) std::visit(Sender{raw}, action);
}

PhoneState StateOf(engine::World& world) {
  // IAPSystem::Instance() takes no world, so the scope has to be in place before the wallet is
  // looked up.
  const engine::World::Scope scope(world);
  PhoneState state;
  if (game::IAPSystem* wallet = game::IAPSystem::Instance()) state.money = wallet->Money();
  const services::Preferences& prefs = services::Storage::Of(world).Prefs();
  state.cups = prefs.GetInt("Cups", 0);
  state.xp = prefs.GetInt(game::XPManager::XPKey, 0);
  // The suffix makes a scene load that has begun but not finished count as a change, even while
  // the active scene's name is still the same.
  state.scene = world.Scenes().ActiveSceneName() + (world.Scenes().IsLoading() ? " (another loading)" : "");
  if (auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle(world)) {
    const auto* view = car->GetObject().GetComponent<services::NetworkView>();
    // A car without a network view gets -1; with no active car at all, the field keeps its
    // default.
    state.car = view != nullptr ? view->ViewId() : -1;
  }
  state.match = MatchOf(world);
  state.files = FilesIn(world.DataDir());
  return state;
}

std::vector<std::string> Changes(const PhoneState& before, const PhoneState& after) {
  std::vector<std::string> changes;
  const auto compare = [&changes](const char* what, const auto& was, const auto& is) {
    if (was != is) changes.push_back(fmt::format("{}: {} -> {}", what, was, is));
  };
  compare("money", before.money, after.money);
  compare("cups", before.cups, after.cups);
  compare("xp", before.xp, after.xp);
  compare("scene", before.scene, after.scene);
  compare("car", before.car, after.car);
  compare("match", before.match, after.match);
  // Two passes are needed: this one finds new and altered files, the next finds those that
  // disappeared. With a and b before, and an altered b and a new c after, the lines are "file
  // changed: b", "file made: c" and "file gone: a".
  for (const auto& [path, text] : after.files) {
    const auto was = before.files.find(path);
    if (was == before.files.end()) changes.push_back("file made: " + path);
    else if (was->second != text) changes.push_back("file changed: " + path);
  }
  for (const auto& [path, text] : before.files) {
    if (!after.files.contains(path)) changes.push_back("file gone: " + path);
  }
  return changes;
}

std::vector<std::string> Attack(services::Lockstep& lockstep, const std::vector<engine::World*>& phones, int hostile,
                                std::span<const HostileAction> actions, double seconds) {
  std::vector<PhoneState> before;
  // The hostile phone is recorded too, so that before[index] and phones[index] stay the same
  // phone.
  for (engine::World* phone : phones) before.push_back(StateOf(*phone));
  // Phones are numbered from 1, so hostile 2 is phones.at(1); a number outside the list throws.
  Send(services::RoomClient::Of(*phones.at(static_cast<std::size_t>(hostile - 1))), actions);
  // Whatever the phones do by themselves in this time is reported as well, so a countdown that
  // runs out here would show up as a change.
  lockstep.Seconds(seconds);
  std::vector<std::string> changes;
  for (std::size_t index = 0; index < phones.size(); ++index) {
    if (static_cast<int>(index) + 1 == hostile) continue;
    for (const std::string& change : Changes(before[index], StateOf(*phones[index]))) {
      changes.push_back(fmt::format("phone {}: {}", index + 1, change));
    }
  }
  return changes;
}

}  // namespace testing_support
