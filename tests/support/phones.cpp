/*
 * Takes a phone from construction into a game room in stages, each built on the one before.
 * StartPhone makes the world and steps one frame itself, without adding it to a lockstep; the
 * caller does that before the later stages, which wait on lockstep frames. Those stages return an
 * empty string on success and otherwise say what failed. EnterRoom runs Connect first, then leaves
 * the scene load to a LobbyStandIn it puts in the phone's world.
 */
#include "support/phones.h"

#include "app/content.h"
#include "engine/core/world.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/vehicle_manager.h"
#include "scenes/main_scene.h"
#include "scenes/start_scene.h"
#include "services/backend/local_backend_client.h"
#include "services/http/web_addresses.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace testing_support {

std::unique_ptr<engine::World> StartPhone(const std::filesystem::path& dataDir, const std::string& nickname,
                                          std::uint64_t seed, services::LocalRoomService& rooms,
                                          services::LocalBackendService& backend) {
  engine::WorldOptions options;
  options.dataDir = dataDir;
  options.name = nickname;
  options.seed = seed;
  auto world = std::make_unique<engine::World>(options);
  // Makes this world the current one for the install calls and the first frame; it ends on return,
  // so callers open their own scope.
  const engine::World::Scope scope(*world);
  app::InstallContent(*world);
  // No phone reaches the outside world: a test that wants a version document serves one.
  services::WebAddresses::Of(*world) = {};
  services::RoomClient::Install(*world, rooms);
  services::LocalBackendClient::Install(*world, backend);
  // Stored before Start loads, so that scene's first frame already finds the nickname.
  services::Storage::Of(*world).Prefs().SetString("username", nickname);
  world->Scenes().LoadScene(scenes::kStart);
  world->Step(engine::World::kDefaultFrame);
  return world;
}

std::string PassFirstRun(services::Lockstep& steps, engine::World& phone, const std::string& nickname) {
  engine::ui::UiDriver form(phone);
  if (const engine::ui::UiResult typed = form.Type("RegistrationCanvas/Panel/Nickname", nickname); !typed.ok) {
    return "the nickname field: " + typed.message;
  }
  if (const engine::ui::UiResult submitted = form.Click("RegistrationCanvas/Panel/Submit"); !submitted.ok) {
    return "the submit button: " + submitted.message;
  }
  if (!steps.Until([&phone] { return InScene(phone, scenes::kMain); })) return nickname + " never reached Main";
  return "";
}

bool InScene(engine::World& world, const std::string& scene) {
  // A load under way counts as not there yet, even when the active scene already has the wanted
  // name.
  return !world.Scenes().IsLoading() && world.Scenes().ActiveSceneName() == scene;
}

void LobbyStandIn::OnJoinedRoom() { services::RoomClient::Of(GetWorld()).LoadLevel(scene); }

std::string Connect(services::Lockstep& steps, engine::World& phone) {
  services::RoomClient& client = services::RoomClient::Of(phone);
  {
    const engine::World::Scope scope(phone);
    client.ConnectUsingSettings();
  }
  // The garage's lobby window takes a fresh connection on into its lobby; either is ready to join.
  const bool ready = steps.Until([&client] {
    const services::ClientState state = client.State();
    return state == services::ClientState::ConnectedToMasterServer || state == services::ClientState::JoinedLobby;
  });
  return ready ? "" : "never connected";
}

std::string EnterRoom(services::Lockstep& steps, engine::World& phone, const RoomMode& mode, const std::string& room,
                      bool expectCar) {
  if (std::string failed = Connect(steps, phone); !failed.empty()) return failed;
  services::RoomClient& client = services::RoomClient::Of(phone);
  services::RoomOptions options;
  // With kDuelRoom the options ask for 2 players and a "gm" of "duel".
  options.maxPlayers = mode.maxPlayers;
  options.customRoomProperties = {{"gm", mode.gm}};
  {
    const engine::World::Scope scope(phone);
    phone.CreateObject("Lobby").AddComponent<LobbyStandIn>().scene = mode.scene;
    client.JoinOrCreateRoom(room, options);
  }
  if (!steps.Until([&] { return InScene(phone, mode.scene); })) return std::string("never reached ") + mode.scene;
  // With expectCar false the wait is skipped and no further frames run.
  if (expectCar &&
      !steps.Until([&phone] { return engine::vehicle::VehicleManager::ActivePlayerVehicle(phone) != nullptr; })) {
    return "has no car";
  }
  return "";
}

}  // namespace testing_support
