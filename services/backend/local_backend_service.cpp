/*
 * Answers account, profile, user data and leaderboard requests from one SQLite database that is
 * opened on first need. A request checks its texts and limits before the database is involved,
 * then goes through Run, which hands the open database to the request's lambda and turns a
 * SqliteError into a ServiceUnavailable reply. Corruption leads to SetAside, which closes the
 * database and sets broken_, so Open refuses from then on with the stored reason. Table rows leave
 * as mixed hexadecimal player ids, and FindPlayer turns such an id back into a row before a player
 * is read or written.
 */
#include "services/backend/local_backend_service.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>

#include "engine/core/log.h"
#include "engine/core/parse_number.h"
#include "engine/core/world.h"
#include "engine/ui/utf8.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/sqlite_statement.h"
#include "services/storage/atomic_file.h"

namespace services {

namespace fs = std::filesystem;

namespace {

// Any odd number is a one-to-one mix of 64-bit values; this is its inverse.
constexpr std::uint64_t kIdMix = 0x9E3779B97F4A7C15ull;
// The product of the two constants is 1 modulo 2^64, which is what makes BackendPlayerRow undo
// BackendPlayerId. Change them only as a pair, and note that ids handed out before a change would
// then name other rows or none.
constexpr std::uint64_t kIdUnmix = 0xF1DE83E19937733Dull;

BackendError Error(BackendErrorCode code, std::string message) { return BackendError{code, std::move(message)}; }

// Empty, too long or broken text: what a request may not carry.
std::optional<BackendError> CheckText(const char* what, const std::string& text, std::size_t maxLength) {
  if (text.empty()) return Error(BackendErrorCode::InvalidParams, fmt::format("the {} is empty", what));
  // UTF-8 is checked before the code points are counted, so the length is only taken of
  // well-formed text. The messages name the field and never its content, which keeps passwords out
  // of them.
  if (!engine::ui::IsValidUtf8(text)) return Error(BackendErrorCode::InvalidParams, fmt::format("the {} is not UTF-8", what));
  if (engine::ui::CodePointCount(text) > maxLength) {
    return Error(BackendErrorCode::InvalidParams, fmt::format("the {} is longer than {} characters", what, maxLength));
  }
  return std::nullopt;
}

// Stops at the first field that fails, in the order title id, e-mail address, password, so a reply
// names one fault even when there are several.
std::optional<BackendError> CheckCredentials(const std::string& titleId, const std::string& email,
                                             const std::string& password) {
  if (auto invalid = CheckText("title id", titleId, LocalBackendService::kMaxNameLength)) return invalid;
  if (auto invalid = CheckText("e-mail address", email, LocalBackendService::kMaxEmailLength)) return invalid;
  return CheckText("password", password, LocalBackendService::kMaxPasswordLength);
}

// The result carries its own random salt and limits, so hashing the same password twice gives two
// different strings; compare with PasswordMatches, not with ==. Empty when libsodium could not do
// the work, which usually means it could not get memLimit bytes.
std::optional<std::string> HashPassword(const std::string& password, const PasswordHashLimits& limits) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), limits.opsLimit, limits.memLimit) != 0) {
    return std::nullopt;
  }
  return std::string(hash);
}

// A hash as crypto_pwhash_str writes it; anything else is a damaged row, not a wrong password.
bool IsPasswordHash(const std::string& hash, const PasswordHashLimits& limits) {
  // The text is passed on as a C string, which would end at an embedded NUL and hide whatever
  // follows, so such a hash is refused first. The call gives -1 for a malformed hash, 0 for one
  // made with these limits and 1 for one made with others; accepting 0 and 1 keeps accounts usable
  // after the limits are changed.
  return hash.find('\0') == std::string::npos &&
         crypto_pwhash_str_needs_rehash(hash.c_str(), limits.opsLimit, limits.memLimit) >= 0;
}

// Verification reads salt and limits out of the hash itself, so the service's current limits are
// not needed. Call IsPasswordHash first: a malformed hash fails here just as a wrong password
// does.
bool PasswordMatches(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// Both a missing and an empty country mean that no location is recorded; neither is an error.
void AddLocation(BackendDatabase& database, std::int64_t player, const std::optional<std::string>& country) {
  if (country && !country->empty()) database.AddLocation(player, *country);
}

}  // namespace

PasswordHashLimits PasswordHashLimits::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashLimits PasswordHashLimits::Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

bool ApplyBackendSetting(BackendClientSettings& settings, const std::string& key, const std::string& value,
                         std::string* error) {
  // Always returns false, so a bad setting can store its reason and leave the function in one
  // return statement. Each branch parses its value before it touches settings, which is what keeps
  // a refused setting without effect.
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (key == "delay") {
    const auto seconds = engine::ParseNumber<double>(value);
    // Both ends are allowed: 0 and 60 are accepted, 60.5 is not.
    if (!seconds || *seconds < 0 || *seconds > 60) return fail("not a number of seconds (0 to 60): " + value);
    settings.answerDelay = *seconds;
    return true;
  }
  if (key.starts_with("fail.")) {
    // The prefix "fail." is five characters long, so the operation's name starts at index 5.
    const auto operation = ParseBackendOperation(key.substr(5));
    if (!operation) {
      std::string names;
      for (const BackendOperation known : kBackendOperations) names += std::string(names.empty() ? "" : ", ") + ToString(known);
      return fail("unknown operation '" + key.substr(5) + "' (" + names + ")");
    }
    // "none" is handled before the error codes are parsed because it removes the entry instead of
    // storing one. Clearing an operation that has no entry still succeeds.
    if (value == "none") {
      settings.failures.erase(*operation);
      return true;
    }
    const auto code = ParseBackendErrorCode(value);
    if (!code) {
      std::string names = "none";
      for (const BackendErrorCode known : kBackendErrorCodes) names += std::string(", ") + ToString(known);
      return fail("unknown error '" + value + "' (" + names + ")");
    }
    settings.failures[*operation] = *code;
    return true;
  }
  if (key == "country") {
    if (value == "none") {
      settings.loginCountry.reset();
      return true;
    }
    // "none" has been taken as the word for no country above, so it cannot be set as a country
    // here.
    if (auto invalid = CheckText("country", value, LocalBackendService::kMaxNameLength)) return fail(invalid->message);
    settings.loginCountry = value;
    return true;
  }
  return fail("unknown key '" + key + "' (delay, fail.OPERATION, country)");
}

// The cast comes before the multiplication because unsigned arithmetic wraps modulo 2^64, while
// signed overflow would be undefined. Zero padding keeps the length at 16, which BackendPlayerRow
// insists on. Row 1 gives 9E3779B97F4A7C15 and row 2 gives 3C6EF372FE94F82A, the doubled value
// without its carry.
std::string BackendPlayerId(std::int64_t row) {
  return fmt::format("{:016X}", static_cast<std::uint64_t>(row) * kIdMix);
}

std::optional<std::int64_t> BackendPlayerRow(const std::string& playerId) {
  // Sixteen digits of four bits fill the 64-bit value exactly, so the loop below cannot push a
  // digit out at the top.
  if (playerId.size() != 16) return std::nullopt;
  std::uint64_t mixed = 0;
  for (const char digit : playerId) {
    // Lower-case digits are refused, as BackendPlayerId writes upper case; each row thus has one
    // accepted spelling.
    const int value = digit >= '0' && digit <= '9' ? digit - '0' : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : -1;
    if (value < 0) return std::nullopt;
    mixed = mixed * 16 + static_cast<std::uint64_t>(value);
  }
  // The wrapping product gives the row back: 9E3779B97F4A7C15 becomes 1. Any 16 digits yield some
  // number, so the range check below drops zero and values that do not fit a positive int64, and
  // FindPlayer still has to ask whether the row exists.
  const std::uint64_t row = mixed * kIdUnmix;
  if (row == 0 || row > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(row);
}

LocalBackendService::LocalBackendService() : LocalBackendService(Options{}) {}

LocalBackendService::LocalBackendService(Options options) : options_(std::move(options)) {
  // libsodium has to be initialised before its hashing is used. A result of 1 means it already
  // was, so creating a second service is fine; only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

LocalBackendService::~LocalBackendService() {
  // Clients may outlive the service; clearing their pointer keeps them from reaching an object
  // that is gone.
  for (LocalBackendClient* client : clients_) client->service_ = nullptr;
}

// Keeps a plain pointer without owning the client. A client has to be detached before it is
// destroyed, or the destructor above would write into freed memory.
void LocalBackendService::Attach(LocalBackendClient& client) { clients_.push_back(&client); }

void LocalBackendService::Detach(LocalBackendClient& client) { std::erase(clients_, &client); }

// Reads only a database that is already open and never opens one, so it needs no world to supply a
// folder or a log.
std::vector<BackendAccount> LocalBackendService::Accounts() {
  std::vector<BackendAccount> accounts;
  if (database_ == nullptr) return accounts;
  try {
    for (auto& [row, account] : database_->Accounts()) {
      account.playerId = BackendPlayerId(row);
      accounts.push_back(std::move(account));
    }
  } catch (const SqliteError&) {
    // Rows gathered before the fault are dropped too, so a caller gets the complete list or an
    // empty one.
    accounts.clear();  // the next request meets the fault and reports it
  }
  return accounts;
}

// Returns the open database, or null with the reason in *why, which must not be null. The pointer
// is borrowed from database_ and is dead once SetAside has run.
BackendDatabase* LocalBackendService::Open(engine::World& world, std::string* why) {
  // This has to come first: SetAside leaves database_ empty, so without the check the next request
  // would go on to open the same path again, with a fresh file where the old one was moved away.
  if (broken_) {
    *why = brokenReason_;
    return nullptr;
  }
  if (database_ != nullptr) return database_.get();
  // The path is fixed once and kept even when opening fails, so a later request from another world
  // tries the same file and not one in its own folder.
  if (file_.empty()) {
    const fs::path& folder = options_.folder.empty() ? world.DataDir() : options_.folder;
    if (folder.empty()) {
      *why = std::string("no data folder for ") + kDatabaseFile;
      engine::LogTo(world, engine::LogLevel::Error, kLogTag + *why);
      return nullptr;
    }
    file_ = folder / kDatabaseFile;
  }
  std::error_code ignored;
  // A failure here is not reported by itself, since opening the file below then fails and gives
  // the reason.
  fs::create_directories(file_.parent_path(), ignored);
  try {
    database_ = std::make_unique<BackendDatabase>(file_);
    return database_.get();
  } catch (const SqliteError& error) {
    std::error_code ec;
    // symlink_status does not follow links, so a link with a missing target counts as existing. If
    // the status cannot be read, the file is treated as not there and is left alone.
    const bool exists = fs::symlink_status(file_, ec).type() != fs::file_type::not_found && !ec;
    // The low byte of a SQLite code is its primary code: SQLITE_CANTOPEN_ISDIR is 526, and 526 &
    // 0xff is 14, SQLITE_CANTOPEN. Something that stands at the path but cannot be opened is moved
    // aside like a corrupt file. Any other failure leaves broken_ unset, and the next request
    // tries again.
    if (error.IsCorruption() || (exists && (error.Code() & 0xff) == SQLITE_CANTOPEN)) {
      SetAside(world, error.what());
      *why = brokenReason_;
    } else {
      *why = fmt::format("{} could not be opened ({})", file_, error.what());
      engine::LogTo(world, engine::LogLevel::Error, kLogTag + *why);
    }
    return nullptr;
  }
}

void LocalBackendService::SetAside(engine::World& world, const std::string& reason) {
  // The connection is closed before the file is moved, because an open file cannot be renamed on
  // every platform and SQLite must not go on working on a moved one.
  database_.reset();
  broken_ = true;
  const fs::path kept = KeepAside(file_);
  if (kept.empty()) {
    brokenReason_ = fmt::format("{} could not be used ({}) nor moved aside; it is left as it is", file_, reason);
  } else {
    // A journal belongs with its file: beside a new one it would be played into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      // Appending with += adds no separator, so the side file of backend.sqlite is
      // backend.sqlite-journal. A side file that is missing is skipped, and one that cannot be
      // moved does not stop the others.
      std::error_code ec;
      fs::path side = file_;
      side += suffix;
      fs::path keptSide = kept;
      keptSide += suffix;
      if (fs::exists(side, ec)) fs::rename(side, keptSide, ec);
    }
    brokenReason_ = fmt::format("{} could not be used ({}); kept aside as {}", file_, reason, kept);
  }
  engine::LogTo(world, engine::LogLevel::Error, kLogTag + brokenReason_ + "; the backend is unavailable for this run");
}

// The one way from a request to the database. The body returns its own reply, including refusals
// such as a taken e-mail address; only a SqliteError is translated here, and other exceptions pass
// through to the caller.
template <class Result, class Body>
BackendReply<Result> LocalBackendService::Run(engine::World& world, BackendOperation operation, Body&& body) {
  std::string why;
  BackendDatabase* database = Open(world, &why);
  if (database == nullptr) return Error(BackendErrorCode::ServiceUnavailable, why);
  try {
    return body(*database);
  } catch (const SqliteError& error) {
    // By now the body's locals have been unwound, its Transaction among them, so SetAside may
    // destroy the database they referred to. For other errors the database stays open and the next
    // request uses it again.
    if (error.IsCorruption()) {
      SetAside(world, error.what());
      return Error(BackendErrorCode::ServiceUnavailable, brokenReason_);
    }
    engine::LogTo(world, engine::LogLevel::Error, fmt::format("{}{} failed: {}", kLogTag, ToString(operation), error.what()));
    return Error(BackendErrorCode::ServiceUnavailable, error.what());
  }
}

BackendReply<RegisterResult> LocalBackendService::Register(engine::World& world, const std::string& titleId,
                                                           const std::string& email, const std::string& password,
                                                           const std::optional<std::string>& country) {
  if (auto invalid = CheckCredentials(titleId, email, password)) return *invalid;
  return Run<RegisterResult>(world, BackendOperation::Register, [&](BackendDatabase& database) -> BackendReply<RegisterResult> {
    // The look-up and the insert share one transaction, so the answer that the address is free
    // belongs to the same unit of work as the new account.
    BackendDatabase::Transaction transaction(database);
    if (database.FindAccount(titleId, email)) {
      return Error(BackendErrorCode::EmailAddressNotAvailable, "an account with this e-mail address exists");
    }
    // Hashing is slow by design, so it waits until the address is known to be free.
    const std::optional<std::string> hash = HashPassword(password, options_.passwordHashing);
    if (!hash) {
      engine::LogTo(world, engine::LogLevel::Error, std::string(kLogTag) + "Register failed: the password could not be hashed");
      return Error(BackendErrorCode::ServiceUnavailable, "the password could not be hashed");
    }
    const std::int64_t player = database.AddAccount(titleId, email, *hash);
    AddLocation(database, player, country);
    // Account and first location are committed together, and the player id is given out only after
    // that has succeeded.
    transaction.Commit();
    return RegisterResult{BackendPlayerId(player)};
  });
}

BackendReply<LoginResult> LocalBackendService::Login(engine::World& world, const std::string& titleId,
                                                     const std::string& email, const std::string& password,
                                                     const std::optional<std::string>& country) {
  if (auto invalid = CheckCredentials(titleId, email, password)) return *invalid;
  return Run<LoginResult>(world, BackendOperation::Login, [&](BackendDatabase& database) -> BackendReply<LoginResult> {
    BackendDatabase::Transaction transaction(database);
    const std::optional<BackendDatabase::Account> account = database.FindAccount(titleId, email);
    // Checked ahead of the password so that a damaged row is logged and answered as a service
    // fault; otherwise the player would be told that the password is wrong.
    if (account && !IsPasswordHash(account->passwordHash, options_.passwordHashing)) {
      engine::LogTo(world, engine::LogLevel::Error, std::string(kLogTag) + "Login failed: the account's password hash is damaged");
      return Error(BackendErrorCode::ServiceUnavailable, "the account's password hash is damaged");
    }
    // An unknown address and a wrong password get the same answer, so the reply does not tell
    // which of the two it was.
    if (!account || !PasswordMatches(account->passwordHash, password)) {
      return Error(BackendErrorCode::InvalidCredentials, "no account with this e-mail address and password");
    }
    if (!account->loggedInBefore) database.MarkLoggedIn(account->row);
    AddLocation(database, account->row, country);
    transaction.Commit();
    // account is a copy read before MarkLoggedIn ran, so its flag still holds the earlier state:
    // the first login reports true, later ones false.
    return LoginResult{BackendPlayerId(account->row), !account->loggedInBefore};
  });
}

namespace {

// The row of a player that exists, or why not.
std::variant<std::int64_t, BackendError> FindPlayer(BackendDatabase& database, const std::string& playerId) {
  const std::optional<std::int64_t> row = BackendPlayerRow(playerId);
  // A malformed id and a well-formed one without a player get the same message. The row is decoded
  // first, so HasPlayer is asked only about positive numbers.
  if (!row || !database.HasPlayer(*row)) return Error(BackendErrorCode::InvalidParams, "no player '" + playerId + "'");
  return *row;
}

}  // namespace

BackendReply<DisplayNameResult> LocalBackendService::SetDisplayName(engine::World& world, const std::string& playerId,
                                                                    const std::string& displayName) {
  if (auto invalid = CheckText("display name", displayName, kMaxDisplayNameLength)) return *invalid;
  return Run<DisplayNameResult>(world, BackendOperation::SetDisplayName,
                                [&](BackendDatabase& database) -> BackendReply<DisplayNameResult> {
                                  const auto player = FindPlayer(database, playerId);
                                  if (const auto* error = std::get_if<BackendError>(&player)) return *error;
                                  database.SetDisplayName(std::get<std::int64_t>(player), displayName);
                                  return DisplayNameResult{displayName};
                                });
}

BackendReply<BackendDone> LocalBackendService::SetUserData(engine::World& world, const std::string& playerId,
                                                           const std::map<std::string, std::string>& data,
                                                           UserDataPermission permission) {
  // The number of entries and every key and value are checked before the first write, so one bad
  // entry refuses the whole request.
  if (data.empty()) return Error(BackendErrorCode::InvalidParams, "no user data");
  if (data.size() > kMaxUserDataEntries) {
    return Error(BackendErrorCode::InvalidParams, fmt::format("more than {} user data entries", kMaxUserDataEntries));
  }
  for (const auto& [key, value] : data) {
    if (auto invalid = CheckText("user data key", key, kMaxNameLength)) return *invalid;
    if (auto invalid = CheckText("user data value", value, kMaxUserDataValueLength)) return *invalid;
  }
  return Run<BackendDone>(world, BackendOperation::SetUserData, [&](BackendDatabase& database) -> BackendReply<BackendDone> {
    const auto player = FindPlayer(database, playerId);
    if (const auto* error = std::get_if<BackendError>(&player)) return *error;
    // One transaction covers all entries, so that a fault halfway through does not leave a part of
    // them stored. The permission applies to each entry alike.
    BackendDatabase::Transaction transaction(database);
    for (const auto& [key, value] : data) database.SetUserData(std::get<std::int64_t>(player), key, value, permission);
    transaction.Commit();
    return BackendDone{};
  });
}

BackendReply<PlayerProfile> LocalBackendService::GetProfile(engine::World& world, const std::string& playerId) {
  return Run<PlayerProfile>(world, BackendOperation::GetProfile, [&](BackendDatabase& database) -> BackendReply<PlayerProfile> {
    const auto player = FindPlayer(database, playerId);
    if (const auto* error = std::get_if<BackendError>(&player)) return *error;
    PlayerProfile profile = database.Profile(std::get<std::int64_t>(player));
    // The database knows players by row only, so the id is filled in here. The caller's text can
    // be reused because a row has just one accepted id.
    profile.playerId = playerId;
    return profile;
  });
}

BackendReply<std::vector<LeaderboardEntry>> LocalBackendService::GetLeaderboard(engine::World& world,
                                                                                const std::string& titleId,
                                                                                const LeaderboardQuery& query) {
  if (auto invalid = CheckText("title id", titleId, kMaxNameLength)) return *invalid;
  if (auto invalid = CheckText("statistic", query.statistic, kMaxNameLength)) return *invalid;
  if (query.startPosition < 0) return Error(BackendErrorCode::InvalidParams, "the start position is below 0");
  // Requests outside the range are refused, not clamped: 0 and 101 both fail, 1 and 100 pass.
  if (query.maxResults < 1 || query.maxResults > kMaxLeaderboardResults) {
    return Error(BackendErrorCode::InvalidParams, fmt::format("the page size is not 1 to {}", kMaxLeaderboardResults));
  }
  return Run<std::vector<LeaderboardEntry>>(
      world, BackendOperation::GetLeaderboard, [&](BackendDatabase& database) -> BackendReply<std::vector<LeaderboardEntry>> {
        std::vector<LeaderboardEntry> entries;
        // Positions are counted from the requested start and not read from the database: a start
        // of 10 with three standings gives 10, 11 and 12. Equal values therefore still get
        // different positions. No standings give an empty list, not an error.
        int position = query.startPosition;
        for (const BackendDatabase::Standing& standing :
             database.Standings(titleId, query.statistic, query.startPosition, query.maxResults)) {
          LeaderboardEntry entry;
          entry.position = position++;
          entry.playerId = BackendPlayerId(standing.player);
          entry.statValue = static_cast<int>(standing.value);
          // Each entry costs a further profile look-up, at most kMaxLeaderboardResults of them per
          // request.
          entry.profile = database.Profile(standing.player);
          entry.profile.playerId = entry.playerId;
          entry.displayName = entry.profile.displayName;
          entries.push_back(std::move(entry));
        }
        return entries;
      });
}

BackendReply<BackendDone> LocalBackendService::UpdateStatistic(engine::World& world, const std::string& playerId,
                                                               const std::string& statistic, int value) {
  // Only the name is checked; value may be any int, negative ones included.
  if (auto invalid = CheckText("statistic", statistic, kMaxNameLength)) return *invalid;
  return Run<BackendDone>(world, BackendOperation::UpdateStatistic, [&](BackendDatabase& database) -> BackendReply<BackendDone> {
    const auto player = FindPlayer(database, playerId);
    if (const auto* error = std::get_if<BackendError>(&player)) return *error;
    database.UpdateStatistic(std::get<std::int64_t>(player), statistic, value);
    return BackendDone{};
  });
}

}  // namespace services
