#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/backend/backend_database.h"
#include "services/backend/backend_types.h"

namespace engine {
class World;
}

namespace services {

class LocalBackendClient;

// How hard a password hash is to compute (libsodium's Argon2id limits).
struct PasswordHashLimits {
  unsigned long long opsLimit = 0;
  std::size_t memLimit = 0;

  // What a server would use; each hash takes a noticeable part of a second.
  static PasswordHashLimits Interactive();
  // The least libsodium allows, for test runs that make many accounts.
  static PasswordHashLimits Minimum();
};

// What one world's client does with its requests; settable while it runs.
struct BackendClientSettings {
  double answerDelay = 0;  // seconds of the world's real clock before an answer comes
  std::map<BackendOperation, BackendErrorCode> failures;  // these operations fail so, changing nothing
  std::optional<std::string> loginCountry;                // where its logins come from; none by default
};

// One "KEY=VALUE" for a client: delay=SECONDS, fail.OPERATION=ERROR|none, country=CODE|none. A bad
// key or value changes nothing, returns false and, when given, says why in *error.
bool ApplyBackendSetting(BackendClientSettings& settings, const std::string& key, const std::string& value,
                         std::string* error);

template <class Result>
using BackendReply = std::variant<Result, BackendError>;

// The hosted game backend, standing in-process for every world of the process: one SQLite file,
// "backend.sqlite", opened in the data folder of the first world that needs it (or the folder
// given) and shared by all. Passwords are kept only as libsodium password hashes. A file that cannot
// be used is kept aside, never removed, and the service answers ServiceUnavailable for the rest of
// its life; a passing fault (a full disk, a file another program holds locked) or a row it cannot
// read fails only the request it met, at once and as ServiceUnavailable too.
class LocalBackendService {
 public:
  static constexpr const char* kDatabaseFile = "backend.sqlite";
  static constexpr const char* kLogTag = "[Backend] ";
  // In code points.
  static constexpr std::size_t kMaxEmailLength = 100;
  static constexpr std::size_t kMaxPasswordLength = 100;
  static constexpr std::size_t kMaxDisplayNameLength = 25;
  static constexpr std::size_t kMaxNameLength = 64;  // title ids, statistics, user-data keys, countries
  static constexpr std::size_t kMaxUserDataValueLength = 1000;
  static constexpr std::size_t kMaxUserDataEntries = 10;
  static constexpr int kMaxLeaderboardResults = 100;

  struct Options {
    PasswordHashLimits passwordHashing = PasswordHashLimits::Interactive();
    BackendClientSettings clients;  // each new client's settings
    std::filesystem::path folder;   // empty: the data folder of the first world that needs the file
  };

  LocalBackendService();
  explicit LocalBackendService(Options options);
  LocalBackendService(const LocalBackendService&) = delete;
  LocalBackendService& operator=(const LocalBackendService&) = delete;
  ~LocalBackendService();

  [[nodiscard]] const Options& GetOptions() const { return options_; }
  // Where the file is, once a world needed it.
  [[nodiscard]] const std::filesystem::path& DatabaseFile() const { return file_; }
  // False once the file could not be used.
  [[nodiscard]] bool IsAvailable() const { return !broken_; }
  // Every account of the open file, by creation; none before the file is open.
  [[nodiscard]] std::vector<BackendAccount> Accounts();

  // For the clients. Each runs at once on the file, opening it first when needed; world says where
  // the file goes on first need and whose log hears of a fault.
  BackendReply<RegisterResult> Register(engine::World& world, const std::string& titleId, const std::string& email,
                                        const std::string& password, const std::optional<std::string>& country);
  BackendReply<LoginResult> Login(engine::World& world, const std::string& titleId, const std::string& email,
                                  const std::string& password, const std::optional<std::string>& country);
  BackendReply<DisplayNameResult> SetDisplayName(engine::World& world, const std::string& playerId,
                                                 const std::string& displayName);
  BackendReply<BackendDone> SetUserData(engine::World& world, const std::string& playerId,
                                        const std::map<std::string, std::string>& data, UserDataPermission permission);
  BackendReply<PlayerProfile> GetProfile(engine::World& world, const std::string& playerId);
  BackendReply<std::vector<LeaderboardEntry>> GetLeaderboard(engine::World& world, const std::string& titleId,
                                                             const LeaderboardQuery& query);
  BackendReply<BackendDone> UpdateStatistic(engine::World& world, const std::string& playerId,
                                            const std::string& statistic, int value);

  void Attach(LocalBackendClient& client);
  void Detach(LocalBackendClient& client);

 private:
  template <class Result, class Body>
  BackendReply<Result> Run(engine::World& world, BackendOperation operation, Body&& body);
  BackendDatabase* Open(engine::World& world, std::string* why);
  void SetAside(engine::World& world, const std::string& reason);

  Options options_;
  std::filesystem::path file_;
  std::unique_ptr<BackendDatabase> database_;
  bool broken_ = false;
  std::string brokenReason_;
  std::vector<LocalBackendClient*> clients_;
};

// The backend's player id of a row, and back: 16 hex digits, one per row, that say nothing of the
// row's number.
[[nodiscard]] std::string BackendPlayerId(std::int64_t row);
[[nodiscard]] std::optional<std::int64_t> BackendPlayerRow(const std::string& playerId);

}  // namespace services
