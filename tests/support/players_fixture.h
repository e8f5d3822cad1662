#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content.h"
#include "engine/core/world.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/local_backend_service.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"
#include "support/world_fixture.h"

namespace testing_support {

// Several phones with the game installed, on one room service, stepped in lockstep.
class PlayersTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = engine::World::kDefaultFrame;

  explicit PlayersTest(services::LocalRoomService::Options options = {})
      : service_(app::RoomServiceOptions(options)), backend_(BackendOptions()) {}

  // The backend as the tests run it: fresh per test, hashing passwords at the least cost.
  static services::LocalBackendService::Options BackendOptions() {
    services::LocalBackendService::Options options;
    options.passwordHashing = services::PasswordHashLimits::Minimum();
    return options;
  }

  // A started phone whose player is called `nickname`. "Start" has run its first frame and holds at
  // the first-run form (the nickname is stored, country and language are not), so nothing loads
  // behind a test's own scene; submitting the form goes on to "Main". Players are numbered from 1.
  engine::World& AddPlayer(const std::string& nickname);
  // Every phone gone; the next one added is player 1 again.
  void RemovePlayers();

  [[nodiscard]] int PlayerCount() const { return static_cast<int>(players_.size()); }
  engine::World& World(int player) { return *players_.at(Index(player))->world; }
  services::RoomClient& Client(int player) { return services::RoomClient::Of(World(player)); }
  services::Preferences& Prefs(int player) { return services::Storage::Of(World(player)).Prefs(); }
  services::LocalRoomService& Service() { return service_; }
  services::LocalBackendService& Backend() { return backend_; }
  services::LocalBackendClient& BackendOf(int player) {
    return dynamic_cast<services::LocalBackendClient&>(services::BackendClient::Of(World(player)));
  }

  // Runs a call in a player's world, as its game code would.
  template <class Call>
  auto In(int player, Call&& call) {
    const engine::World::Scope scope(World(player));
    return call();
  }

  services::Lockstep& Steps() { return lockstep_; }
  void Frames(int count = 1) { lockstep_.Frames(count, kFrame); }
  void Seconds(double seconds) { lockstep_.Seconds(seconds, kFrame); }
  bool Until(const std::function<bool()>& done, int limit = 600) { return lockstep_.Until(done, limit, kFrame); }
  // The phone stops stepping, like a frozen app; the service drops it in time.
  void Freeze(int player) { lockstep_.Remove(World(player)); }
  void Thaw(int player) { lockstep_.Add(World(player)); }

  [[nodiscard]] bool Logged(int player, const std::string& text) { return World(player).GetLog().Contains(text); }
  [[nodiscard]] std::size_t LogCount(int player, const std::string& text) {
    return World(player).GetLog().Count(text);
  }

 private:
  struct Player {
    TempDir dataDir;
    std::unique_ptr<engine::World> world;
  };
  [[nodiscard]] std::size_t Index(int player) const { return static_cast<std::size_t>(player - 1); }

  // Before the players: their clients go first.
  services::LocalRoomService service_;
  services::LocalBackendService backend_;
  services::Lockstep lockstep_{service_};
  std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace testing_support
