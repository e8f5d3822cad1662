// A process that saves in a loop is killed at random points. After every kill each store file must
// be one whole version, the one before or the one being written, and the next start must find all
// that the killed process had finished saving, with nothing kept aside as unreadable.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/content.h"
#include "engine/core/world.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_data.h"
#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/xp_manager.h"
#include "scenes/start_scene.h"
#include "services/storage/atomic_file.h"
#include "services/storage/storage.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::uint32_t kSeed = 20240611;
// Every kill costs a fork of the whole test process, which AddressSanitizer makes ten times dearer.
#ifdef __SANITIZE_ADDRESS__
constexpr int kKills = 100;
#else
constexpr int kKills = 300;
#endif
constexpr const char* kNoteKey = "kill-test-note";
constexpr const char* kHalfKey = "kill-test-half";
constexpr const char* kRecordKey = "kill-test";
const std::string kWalletKey(game::GlobalGameConstants::IAPName);

// Long enough that a kill lands inside a write now and then; it names its version, so a file that
// mixed two versions shows.
std::string Note(int version) {
  return fmt::format("version {} ", version) + std::string(3000 + version % 1000, static_cast<char>('a' + version % 26));
}

// A data folder in memory when there is one: a killed process loses nothing the kernel already
// holds, so syncing to a disk proves nothing here and would cost ten milliseconds a write.
class DataFolder {
 public:
  DataFolder() {
    std::error_code ec;
    const fs::path memory = "/dev/shm";
    const fs::path root = fs::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
                              ? memory
                              : fs::temp_directory_path();
    std::string pattern = (root / "kestrin-kill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  ~DataFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The version each store holds; 0 before its first save.
struct Versions {
  int prefs = 0;    // experience, note and half of one version, in one file
  int wallet = 0;   // the wallet record
  int record = 0;   // a record of its own, in a second save after the wallet
  int secured = 0;  // the protected store's counter and note, in one file

  [[nodiscard]] std::array<int, 4> All() const { return {prefs, wallet, record, secured}; }
};
constexpr std::array<const char*, 4> kStoreNames = {"preferences", "wallet record", "own record", "protected store"};

// The child: saves version first, first + 1, ... in every store, announcing each on the pipe before
// it starts on it, until it is killed. A failed save is announced as a negative number.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, int first, int announce) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  int fault = 1;
  try {
    services::Storage storage(folder);
    for (int version = first; version < first + 100000; ++version) {
      if (::write(announce, &version, sizeof version) != sizeof version) ::_exit(0);
      services::Preferences& prefs = storage.Prefs();
      prefs.SetInt(game::XPManager::XPKey, version);
      prefs.SetString(kNoteKey, Note(version));
      prefs.SetFloat(kHalfKey, static_cast<float>(version) + 0.5f);
      bool saved = prefs.Save();
      saved = storage.Save().Save(kWalletKey, game::IAPData{version, false}) && saved;
      saved = storage.Save().Save(kRecordKey, json{{"version", version}, {"note", Note(version)}}) && saved;
      storage.Protected().SetInt(kRecordKey, version);
      storage.Protected().SetString(kNoteKey, Note(version));
      saved = storage.Protected().Flush() && saved;
      if (!saved) break;
    }
  } catch (const std::exception&) {
    fault = 2;
  }
  const int failed = -fault;
  if (::write(announce, &failed, sizeof failed) != sizeof failed) ::_exit(fault);
  ::_exit(fault);
}

struct Kill {
  int lastStarted = 0;  // the version the child was writing; 0 when it had not started one
  int childFault = 0;
  bool stuck = false;
};

// False at the end of the pipe.
bool ReadAnnouncement(int fd, Kill& kill) {
  pollfd ready{fd, POLLIN, 0};
  // Only a broken child takes this long.
  if (::poll(&ready, 1, 20000) <= 0) {
    kill.stuck = true;
    return false;
  }
  int version = 0;
  if (::read(fd, &version, sizeof version) != sizeof version) return false;
  if (version < 0) {
    kill.childFault = -version;
  } else {
    kill.lastStarted = version;
  }
  return true;
}

// Starts a child on folder and kills it after a few versions and a moment more, at most as long as
// one version took the last time it was seen (so the kill falls anywhere in a version, whatever the
// build's speed).
Kill RunAndKill(const fs::path& folder, int first, std::mt19937& random, std::chrono::microseconds& versionTime) {
  using Clock = std::chrono::steady_clock;
  const int versions = std::uniform_int_distribution<int>(0, 2)(random);
  const double fraction = std::uniform_real_distribution<double>(0, 1)(random);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return Kill{.stuck = true};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    SaveUntilKilled(folder, first, pipe[1]);
  }
  ::close(pipe[1]);
  Kill kill;
  Clock::time_point announced;
  for (int i = 0; i < versions && child > 0 && ReadAnnouncement(pipe[0], kill); ++i) {
    const Clock::time_point now = Clock::now();
    if (i > 0) versionTime = std::chrono::duration_cast<std::chrono::microseconds>(now - announced);
    announced = now;
  }
  // Only spreads the kills over the child's work; any moment must do.
  std::this_thread::sleep_for(versionTime * fraction);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  while (ReadAnnouncement(pipe[0], kill)) {
  }
  ::close(pipe[0]);
  if (child < 0) kill.stuck = true;
  return kill;
}

// What a folder holds after a kill, read as the next start reads it.
struct Seen {
  Versions versions;
  std::vector<std::string> corruption;  // files that do not read, or mix versions
  std::set<std::string> keptAside;      // as unreadable, by this or an earlier start
  std::set<std::string> temporaries;    // left by writes the kills cut short
  // What the stores said on opening; only a fault makes it one, the stores may mention a swept file.
  std::vector<std::string> warnings;
};

// A missing file is fine: the store has not written it yet.
bool Parses(const fs::path& file, json::value_t type) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;
  const std::optional<std::string> text = services::ReadWholeFile(file);
  return text && json::parse(*text, nullptr, false).type() == type;
}

Seen Inspect(const fs::path& folder) {
  Seen seen;
  // Before opening, which may sweep them.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.find(".tmp-") != std::string::npos) seen.temporaries.insert(name);
  }
  for (const auto& [file, type] : {std::pair{services::Storage::kPreferencesFile, json::value_t::object},
                                    std::pair{services::Storage::kSaveFile, json::value_t::object},
                                    std::pair{services::Storage::kProtectedFile, json::value_t::array}}) {
    if (!Parses(folder / file, type)) seen.corruption.push_back(fmt::format("{} does not parse", file));
  }

  services::Storage storage(folder, [&](const std::string& message) { seen.warnings.push_back(message); });
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos) seen.keptAside.insert(name);
  }
  auto mixed = [&](const char* store, int version) {
    seen.corruption.push_back(fmt::format("{} mixes version {} with another", store, version));
  };

  const services::Preferences& prefs = storage.Prefs();
  seen.versions.prefs = prefs.GetInt(game::XPManager::XPKey, 0);
  if (prefs.HasKey(game::XPManager::XPKey) || prefs.HasKey(kNoteKey) || prefs.HasKey(kHalfKey)) {
    const int version = seen.versions.prefs;
    if (prefs.GetString(kNoteKey) != Note(version) ||
        prefs.GetFloat(kHalfKey) != static_cast<float>(version) + 0.5f) {
      mixed("preferences", version);
    }
  }

  const services::SaveFile& save = storage.Save();
  try {
    if (const std::optional<json> wallet = save.LoadRaw(kWalletKey)) {
      seen.versions.wallet = wallet->get<game::IAPData>().Money;
    }
    if (const std::optional<json> record = save.LoadRaw(kRecordKey)) {
      seen.versions.record = record->at("version").get<int>();
      if (record->at("note") != Note(seen.versions.record)) mixed("own record", seen.versions.record);
    }
  } catch (const std::exception& error) {
    seen.corruption.push_back(fmt::format("a save record does not read: {}", error.what()));
  }

  const services::ProtectedStore& secured = storage.Protected();
  if (secured.HoldsOwnEntry(kRecordKey) || secured.HoldsOwnEntry(kNoteKey)) {
    seen.versions.secured = secured.GetInt(kRecordKey, 0);
    if (secured.GetString(kNoteKey) != Note(seen.versions.secured)) mixed("protected store", seen.versions.secured);
  }
  return seen;
}

bool HasNew(const std::set<std::string>& now, const std::set<std::string>& before) {
  return std::any_of(now.begin(), now.end(), [&](const std::string& name) { return !before.contains(name); });
}

TEST(KillTest, EveryKillLeavesWholeFilesAndTheNextStartFindsAllThatWasSaved) {
  const DataFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  std::mt19937 random(kSeed);
  Versions held;
  std::set<std::string> keptAside;
  std::set<std::string> temporaries;
  std::vector<std::string> faults;
  std::chrono::microseconds versionTime(400);
  int kills = 0;
  int lost = 0;
  int corrupted = 0;
  int insideWrite = 0;
  int betweenStores = 0;
  for (int round = 0; round < kKills; ++round) {
    const std::array<int, 4> before = held.All();
    const int first = *std::max_element(before.begin(), before.end()) + 1;
    const Kill kill = RunAndKill(folder.Path(), first, random, versionTime);
    ASSERT_FALSE(kill.stuck) << "round " << round << ": the child neither saved nor died";
    ASSERT_EQ(kill.childFault, 0) << "round " << round << ": a save failed in the child";
    ++kills;

    Seen seen = Inspect(folder.Path());
    // Whether the stores sweep such files is theirs to say; a new one only shows where the kill fell.
    insideWrite += HasNew(seen.temporaries, temporaries) ? 1 : 0;
    temporaries = seen.temporaries;
    for (const std::string& name : seen.keptAside) {
      if (!keptAside.contains(name)) seen.corruption.push_back("kept aside as " + name);
    }
    keptAside = seen.keptAside;
    bool roundLost = false;
    bool roundCorrupted = !seen.corruption.empty();
    for (const std::string& fault : seen.corruption) faults.push_back(fmt::format("round {}: {}", round, fault));
    const std::array<int, 4> after = seen.versions.All();
    for (std::size_t store = 0; store < after.size(); ++store) {
      // The version before the one being written: the last the child finished, or what the store
      // held when the child started.
      const int latest = kill.lastStarted;
      const int previous = latest > first ? latest - 1 : before[store];
      if (after[store] == previous || (latest > 0 && after[store] == latest)) continue;
      if (after[store] < previous) {
        roundLost = true;
      } else {
        roundCorrupted = true;
      }
      faults.push_back(fmt::format("round {}: the {} holds version {}, expected {}{}", round, kStoreNames[store],
                                   after[store], previous, latest > 0 ? fmt::format(" or {}", latest) : ""));
    }
    if (std::adjacent_find(after.begin(), after.end(), std::not_equal_to<>()) != after.end()) ++betweenStores;
    if (roundLost || roundCorrupted) {
      for (const std::string& warning : seen.warnings) faults.push_back(fmt::format("round {}: said {}", round, warning));
    }
    lost += roundLost ? 1 : 0;
    corrupted += roundCorrupted ? 1 : 0;
    held = seen.versions;
  }

  const std::string figure = fmt::format(
      "kill test (seed {}): {} kills, {} inside a write, {} between two stores; lost {}, corrupted {}", kSeed, kills,
      insideWrite, betweenStores, lost, corrupted);
  std::printf("%s\n", figure.c_str());
  RecordProperty("figure", figure);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(corrupted, 0);
  for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 10); ++i) ADD_FAILURE() << faults[i];

  // The game itself starts on what the last kill left.
  engine::WorldOptions options;
  options.dataDir = folder.Path();
  engine::World world(options);
  const engine::World::Scope scope(world);
  app::InstallContent(world);
  ASSERT_TRUE(world.Scenes().LoadScene(scenes::kStart));
  world.StepFrames(2);
  ASSERT_NE(game::IAPSystem::Instance(), nullptr);
  EXPECT_EQ(game::IAPSystem::Instance()->Money(), held.wallet);
  EXPECT_EQ(game::PlayerPrefsManager::GetInt(game::XPManager::XPKey, -1), held.prefs);
  services::Storage& storage = services::Storage::Of(world);
  EXPECT_EQ(storage.Protected().GetInt(kRecordKey, -1), held.secured);
  const std::optional<json> record = storage.Save().LoadRaw(kRecordKey);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->at("version"), held.record);
  EXPECT_FALSE(world.GetLog().Contains("could not be read"));
  EXPECT_TRUE(Inspect(folder.Path()).keptAside.empty());
}

}  // namespace
