#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "scenes/city_mode_scene.h"
#include "scenes/duel_mode_scene.h"
#include "scenes/king_mode_scene.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class World;
}
namespace services {
class LocalBackendService;
class LocalRoomService;
class Lockstep;
}  // namespace services

// Phones of the whole game on shared in-process services, without GoogleTest: what the test
// fixtures and the fuzz targets that play whole rooms both stand on.
namespace testing_support {

// A started phone whose player is called `nickname`. "Start" has run its first frame and holds at
// the first-run form (the nickname is stored, country and language are not), so nothing loads
// behind the caller's own scene; submitting the form goes on to "Main".
[[nodiscard]] std::unique_ptr<engine::World> StartPhone(const std::filesystem::path& dataDir,
                                                        const std::string& nickname, std::uint64_t seed,
                                                        services::LocalRoomService& rooms,
                                                        services::LocalBackendService& backend);

// The first-run form given the nickname and submitted, then frames until the phone is in "Main";
// empty, or what went wrong.
[[nodiscard]] std::string PassFirstRun(services::Lockstep& steps, engine::World& phone, const std::string& nickname);

[[nodiscard]] bool InScene(engine::World& world, const std::string& scene);

// A mode's rooms as the lobby window makes them.
struct RoomMode {
  const char* gm;
  const char* scene;
  int maxPlayers;
};
inline constexpr RoomMode kCityRoom{"city", scenes::kCityMode, 16};
inline constexpr RoomMode kKingRoom{"king", scenes::kKingMode, 5};
inline constexpr RoomMode kDuelRoom{"duel", scenes::kDuelMode, 2};

// What the lobby does on joining: the room-level load of the mode's scene, at once, so the room's
// traffic waits for that scene.
class LobbyStandIn : public services::RoomCallbacks {
 public:
  std::string scene;

 protected:
  void OnJoinedRoom() override;
};

// A phone in the garage connects with its settings, and frames run until it can join a room; empty,
// or what went wrong.
[[nodiscard]] std::string Connect(services::Lockstep& steps, engine::World& phone);

// A phone in the garage connects, then joins or creates `room` the way the lobby sends it: the
// mode's properties, then the room-level load of its scene; with `expectCar`, frames until its car
// is made too. Empty, or what went wrong.
[[nodiscard]] std::string EnterRoom(services::Lockstep& steps, engine::World& phone, const RoomMode& mode,
                                    const std::string& room, bool expectCar = true);

}  // namespace testing_support
