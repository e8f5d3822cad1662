#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/device/device_profile.h"
#include "services/ads/ads_answers.h"
#include "services/appstore/app_store_answers.h"
#include "services/backend/local_backend_service.h"
#include "services/realtime/room_types.h"

namespace engine {
class World;
}
namespace services {
class Lockstep;
class LocalRoomService;
}

namespace app {

class VersionDocServer;

struct ConsoleOptions {
  std::filesystem::path dataDir;
  int players = 1;
  std::uint64_t seed = 1;
  engine::DeviceProfile device;
  bool echoLog = true;
  // Every player's link to the room service; `--service room.KEY=VALUE` changes it.
  services::NetworkConditions room{30, 0, 0};
  // Every player's ad and analytics stand-ins; `--service ads.KEY=VALUE` and
  // `--service analytics.unreachable=yes|no` change them.
  services::AdsAnswers ads;
  bool analyticsUnreachable = false;
  // `--version-url`: where every player's version gate asks; empty keeps the shipped address.
  std::string versionUrl;
  // `--version-doc`: served on loopback for the run, and asked for in place of versionUrl.
  std::optional<std::string> versionDoc;
  // Every player's app-store stand-in; `--appstore KEY=VALUE` changes it.
  services::AppStoreAnswers appStore;
  // Every player's backend client; `--service backend.KEY=VALUE` changes it.
  services::BackendClientSettings backend;
  // How hard the backend's password hashes are; tests that make many accounts lower it.
  services::PasswordHashLimits passwordHashing = services::PasswordHashLimits::Interactive();
  // Sets up a fresh world before it boots; the game's content by default.
  std::function<void(engine::World&)> install;
};

// The terminal front of the game: one world per player, driven by text commands.
class Console {
 public:
  Console(ConsoleOptions options, std::ostream& out);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  // Runs one command line; false once the app has quit.
  bool Execute(const std::string& line);
  bool Execute(const LineGatherer::Line& line);
  // Commands from a stream, time passing only on `wait` (and one frame per command). End of
  // input quits like the app does.
  void RunScript(std::istream& in);
  // A person at a terminal: frames run in real time between commands.
  void RunInteractive();
  void Quit();

  [[nodiscard]] engine::World& CurrentWorld() { return *worlds_.at(current_); }
  [[nodiscard]] engine::World& WorldOf(int player) { return *worlds_.at(static_cast<std::size_t>(player - 1)); }
  [[nodiscard]] bool HasQuit() const { return quit_; }
  [[nodiscard]] services::LocalRoomService& Rooms() { return *rooms_; }
  [[nodiscard]] services::LocalBackendService& Backend() { return *backend_; }

  static std::string Help();

 private:
  // One frame of every world: devices share the passing of time.
  void StepAll(double seconds);
  void Run(const std::string& command, const std::vector<std::string>& args, const std::string& textAfterPath);
  void Refuse(const std::string& message);
  // A stand-in's "set KEY=VALUE... [player=N]": the player (the current one unless named) and the
  // assignments in order. Refused (false) when the words are not that.
  bool ParseSet(const std::vector<std::string>& args, const std::string& usage, std::size_t* player,
                std::vector<std::pair<std::string, std::string>>* assignments);
  void Room(const std::vector<std::string>& args);
  void Ads(const std::vector<std::string>& args);
  void Analytics(const std::vector<std::string>& args);
  void AppStore(const std::vector<std::string>& args);
  void Backend(const std::vector<std::string>& args);

  ConsoleOptions options_;
  std::ostream& out_;
  // Before the worlds: a request of theirs may still be on its way when they go.
  std::unique_ptr<VersionDocServer> versionDoc_;
  // Before the worlds: their clients go first.
  std::unique_ptr<services::LocalRoomService> rooms_;
  std::unique_ptr<services::LocalBackendService> backend_;
  std::unique_ptr<services::Lockstep> lockstep_;
  std::vector<std::unique_ptr<engine::World>> worlds_;
  std::size_t current_ = 0;
  bool quit_ = false;
};

// One `--service NAME.KEY=VALUE`; false, and why in *error, leaves the options as they were.
bool ApplyServiceOverride(ConsoleOptions& options, const std::string& assignment, std::string* error);

// Where the game keeps its data when no folder is given: under the user's data home.
std::filesystem::path DefaultDataDir();
// Makes the data folder when it is missing; false, and why in *error, when it is not a folder the
// game can keep its data in (a start there would lose everything the player does).
bool PrepareDataDir(const std::filesystem::path& dataDir, std::string* error);

}  // namespace app
