#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/backend_types.h"

struct sqlite3;

namespace services {

// What the backend keeps of one account, for the harness and tests to read.
struct BackendAccount {
  std::string playerId;
  std::string titleId;
  std::string email;
  std::string displayName;
  std::map<std::string, std::string> userData;
  std::map<std::string, int> statistics;
  std::vector<std::string> countries;  // where its logins came from, the first first
};

// The backend's tables in one SQLite file: accounts (by title and e-mail, with a password hash),
// their user data, statistics and login locations. Players are known here by row; every call
// throws SqliteError when SQLite fails.
class BackendDatabase {
 public:
  // Opens the file, making it when missing. A file that is damaged, not a database, or a database
  // that is not ours throws a SqliteError that counts as corruption.
  explicit BackendDatabase(const std::filesystem::path& file);
  BackendDatabase(const BackendDatabase&) = delete;
  BackendDatabase& operator=(const BackendDatabase&) = delete;
  ~BackendDatabase();

  struct Account {
    std::int64_t row = 0;
    std::string passwordHash;
    bool loggedInBefore = false;
  };

  // Everything between Begin and Commit is written at once or not at all; a destroyed transaction
  // that was not committed is rolled back.
  class Transaction {
   public:
    explicit Transaction(BackendDatabase& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void Commit();

   private:
    sqlite3* database_;
    bool done_ = false;
  };

  [[nodiscard]] std::optional<Account> FindAccount(const std::string& titleId, const std::string& email);
  [[nodiscard]] std::int64_t AddAccount(const std::string& titleId, const std::string& email,
                                        const std::string& passwordHash);
  void MarkLoggedIn(std::int64_t player);
  // Kept once per country, in the order first seen.
  void AddLocation(std::int64_t player, const std::string& countryCode);
  [[nodiscard]] bool HasPlayer(std::int64_t player);
  void SetDisplayName(std::int64_t player, const std::string& displayName);
  void SetUserData(std::int64_t player, const std::string& key, const std::string& value, UserDataPermission permission);
  // The profile of a player that exists, without its id.
  [[nodiscard]] PlayerProfile Profile(std::int64_t player);
  // A value that changes takes the next post number; posting the same value again keeps its place.
  void UpdateStatistic(std::int64_t player, const std::string& statistic, std::int64_t value);
  struct Standing {
    std::int64_t player = 0;
    std::int64_t value = 0;
  };
  [[nodiscard]] std::vector<Standing> Standings(const std::string& titleId, const std::string& statistic,
                                                int startPosition, int maxResults);
  [[nodiscard]] std::vector<std::pair<std::int64_t, BackendAccount>> Accounts();

 private:
  sqlite3* database_ = nullptr;
};

}  // namespace services
