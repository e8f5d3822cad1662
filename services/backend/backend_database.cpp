/*
 * Keeps player accounts, user data, statistics and login countries in one SQLite file over a
 * single connection. The constructor opens and checks the file, creating the tables in a new one.
 * FindAccount and AddAccount turn a title and e-mail into the row number that the other calls
 * take. Those calls open no transaction themselves, so writes that must land together go between a
 * Transaction and its Commit. Counters in the tables, not clock times, decide the order of
 * countries and of tied scores.
 */
#include "services/backend/backend_database.h"

#include <sqlite3.h>

#include "services/backend/sqlite_statement.h"

namespace services {

namespace {

// Must not be 0, which SQLite reports for a file whose version was never set. No other version is
// converted, so a file from before a change here is refused.
constexpr std::int64_t kSchemaVersion = 1;

// Requests run on the frame: a file another program holds locked fails the request at once, as an
// outage would, rather than stalling the game until it lets go.
constexpr int kBusyWaitMilliseconds = 5;

constexpr const char* kSchema = R"(
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  logged_in INTEGER NOT NULL DEFAULT 0,
  UNIQUE (title, email)
);
CREATE TABLE user_data (
  player INTEGER NOT NULL REFERENCES players (id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  public INTEGER NOT NULL,
  PRIMARY KEY (player, key)
);
CREATE TABLE statistics (
  player INTEGER NOT NULL REFERENCES players (id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  posted INTEGER NOT NULL,
  PRIMARY KEY (player, name)
);
CREATE INDEX statistics_by_rank ON statistics (name, value DESC, posted);
CREATE TABLE locations (
  player INTEGER NOT NULL REFERENCES players (id),
  country TEXT NOT NULL,
  seen INTEGER NOT NULL,
  PRIMARY KEY (player, country)
);
)";

// Gives the first column of the first row; no row and a stored 0 look the same.
std::int64_t ReadInt(sqlite3* database, const char* sql) {
  SqliteStatement statement(database, sql);
  return statement.Step() ? statement.Int(0) : 0;
}

}  // namespace

BackendDatabase::BackendDatabase(const std::filesystem::path& file) {
  const int code = sqlite3_open_v2(file.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  try {
    // SQLite usually hands back a handle even when opening fails, and the detailed message lives
    // there; without one only the code's general text is left.
    if (code != SQLITE_OK) throw SqliteError(code, database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(code));
    sqlite3_busy_timeout(database_, kBusyWaitMilliseconds);
    // Enforcement belongs to the connection, not the file, so each open must turn it on for the
    // REFERENCES clauses to count.
    ExecuteSql(database_, "PRAGMA foreign_keys = ON");
    {
      SqliteStatement check(database_, "PRAGMA quick_check");
      if (!check.Step() || check.Text(0) != "ok") {
        throw SqliteError(SQLITE_CORRUPT, "damaged: " + check.Text(0));
      }
    }
    const std::int64_t version = ReadInt(database_, "PRAGMA user_version");
    if (version == 0) {
      // Version 0 fits both a fresh file and some other program's database. A fresh one has no
      // schema entries and gets the tables and version 1; the next open reads 1 and skips both
      // branches.
      if (ReadInt(database_, "SELECT count(*) FROM sqlite_schema") != 0) {
        throw SqliteError(SQLITE_NOTADB, "a database of something else");
      }
      // The version commits with the tables, so an interrupted setup leaves an empty file at
      // version 0 and the next open starts over.
      Transaction transaction(*this);
      ExecuteSql(database_, kSchema);
      ExecuteSql(database_, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
      transaction.Commit();
    } else if (version != kSchemaVersion) {
      throw SqliteError(SQLITE_NOTADB, "schema version " + std::to_string(version) + ", not " +
                                           std::to_string(kSchemaVersion));
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handle is closed here; closing
    // null does nothing.
    sqlite3_close(database_);
    throw;
  }
}

BackendDatabase::~BackendDatabase() { sqlite3_close(database_); }

BackendDatabase::Transaction::Transaction(BackendDatabase& database) : database_(database.database_) {
  // IMMEDIATE takes the write lock now, so a locked file fails before any work is done rather than
  // midway. Transactions on one connection can't nest: a second BEGIN fails.
  ExecuteSql(database_, "BEGIN IMMEDIATE");
}

BackendDatabase::Transaction::~Transaction() {
  // The result is ignored because this may run while an exception unwinds, when a second throw
  // would end the program.
  if (!done_) sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void BackendDatabase::Transaction::Commit() {
  ExecuteSql(database_, "COMMIT");
  // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
  done_ = true;
}

std::optional<BackendDatabase::Account> BackendDatabase::FindAccount(const std::string& titleId,
                                                                     const std::string& email) {
  SqliteStatement find(database_, "SELECT id, password_hash, logged_in FROM players WHERE title = ?1 AND email = ?2");
  find.Bind(1, titleId).Bind(2, email);
  if (!find.Step()) return std::nullopt;
  return Account{find.Int(0), find.Text(1), find.Int(2) != 0};
}

std::int64_t BackendDatabase::AddAccount(const std::string& titleId, const std::string& email,
                                         const std::string& passwordHash) {
  SqliteStatement add(database_, "INSERT INTO players (title, email, password_hash) VALUES (?1, ?2, ?3)");
  add.Bind(1, titleId).Bind(2, email).Bind(3, passwordHash).Run();
  // The id column is SQLite's rowid, and this value is kept per connection, so another program's
  // insert can't change it.
  return sqlite3_last_insert_rowid(database_);
}

// FindAccount must be called before this to learn whether a login is the first, since afterwards
// loggedInBefore reads true.
void BackendDatabase::MarkLoggedIn(std::int64_t player) {
  SqliteStatement mark(database_, "UPDATE players SET logged_in = 1 WHERE id = ?1");
  mark.Bind(1, player).Run();
}

void BackendDatabase::AddLocation(std::int64_t player, const std::string& countryCode) {
  // Logins from FR, DE, FR store FR as 1 and DE as 2; the primary key makes the third insert a
  // no-op.
  SqliteStatement add(database_,
                      "INSERT OR IGNORE INTO locations (player, country, seen) "
                      "VALUES (?1, ?2, (SELECT coalesce(max(seen), 0) + 1 FROM locations WHERE player = ?1))");
  add.Bind(1, player).Bind(2, countryCode).Run();
}

bool BackendDatabase::HasPlayer(std::int64_t player) {
  SqliteStatement find(database_, "SELECT 1 FROM players WHERE id = ?1");
  return find.Bind(1, player).Step();
}

void BackendDatabase::SetDisplayName(std::int64_t player, const std::string& displayName) {
  SqliteStatement set(database_, "UPDATE players SET display_name = ?2 WHERE id = ?1");
  set.Bind(1, player).Bind(2, displayName).Run();
}

void BackendDatabase::SetUserData(std::int64_t player, const std::string& key, const std::string& value,
                                  UserDataPermission permission) {
  // Writing an existing key replaces its permission along with its value.
  SqliteStatement set(database_,
                      "INSERT INTO user_data (player, key, value, public) VALUES (?1, ?2, ?3, ?4) "
                      "ON CONFLICT (player, key) DO UPDATE SET value = excluded.value, public = excluded.public");
  set.Bind(1, player).Bind(2, key).Bind(3, value).Bind(4, std::int64_t{permission == UserDataPermission::Public});
  set.Run();
}

PlayerProfile BackendDatabase::Profile(std::int64_t player) {
  PlayerProfile profile;
  SqliteStatement name(database_, "SELECT display_name FROM players WHERE id = ?1");
  if (name.Bind(1, player).Step()) profile.displayName = name.Text(0);
  SqliteStatement locations(database_, "SELECT country FROM locations WHERE player = ?1 ORDER BY seen");
  locations.Bind(1, player);
  while (locations.Step()) profile.locations.push_back({locations.Text(0)});
  return profile;
}

void BackendDatabase::UpdateStatistic(std::int64_t player, const std::string& statistic, std::int64_t value) {
  // Post numbers run across all statistics. If A posts 50 (1) and B posts 50 (2), A leads the tie;
  // A moving to 60 (3) and back to 50 (4) then ranks behind B.
  SqliteStatement update(database_,
                         "INSERT INTO statistics (player, name, value, posted) "
                         "VALUES (?1, ?2, ?3, (SELECT coalesce(max(posted), 0) + 1 FROM statistics)) "
                         "ON CONFLICT (player, name) DO UPDATE SET value = excluded.value, posted = excluded.posted "
                         "WHERE value <> excluded.value");
  update.Bind(1, player).Bind(2, statistic).Bind(3, value).Run();
}

std::vector<BackendDatabase::Standing> BackendDatabase::Standings(const std::string& titleId,
                                                                  const std::string& statistic, int startPosition,
                                                                  int maxResults) {
  // Statistics carry no title, so the join keeps other titles' players out. Callers check the
  // range: SQLite reads a negative LIMIT as no limit. A start past the end gives an empty list.
  SqliteStatement page(database_,
                       "SELECT s.player, s.value FROM statistics s JOIN players p ON p.id = s.player "
                       "WHERE s.name = ?1 AND p.title = ?2 ORDER BY s.value DESC, s.posted LIMIT ?3 OFFSET ?4");
  page.Bind(1, statistic).Bind(2, titleId).Bind(3, std::int64_t{maxResults}).Bind(4, std::int64_t{startPosition});
  std::vector<Standing> standings;
  while (page.Step()) standings.push_back({page.Int(0), page.Int(1)});
  return standings;
}

std::vector<std::pair<std::int64_t, BackendAccount>> BackendDatabase::Accounts() {
  std::vector<std::pair<std::int64_t, BackendAccount>> accounts;
  SqliteStatement players(database_, "SELECT id, title, email, display_name FROM players ORDER BY id");
  while (players.Step()) {
    // playerId stays empty here; the row number paired with the account identifies it.
    BackendAccount account;
    account.titleId = players.Text(1);
    account.email = players.Text(2);
    account.displayName = players.Text(3);
    const std::int64_t player = players.Int(0);
    SqliteStatement data(database_, "SELECT key, value FROM user_data WHERE player = ?1");
    data.Bind(1, player);
    while (data.Step()) account.userData[data.Text(0)] = data.Text(1);
    SqliteStatement statistics(database_, "SELECT name, value FROM statistics WHERE player = ?1");
    statistics.Bind(1, player);
    while (statistics.Step()) account.statistics[statistics.Text(0)] = static_cast<int>(statistics.Int(1));
    // The loop keeps the whole temporary profile alive, because it binds to a member of it.
    for (const PlayerLocation& location : Profile(player).locations) account.countries.push_back(location.countryCode);
    accounts.emplace_back(player, std::move(account));
  }
  return accounts;
}

}  // namespace services
