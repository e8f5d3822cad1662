/*
 * Runs the account and leaderboard service through one or more phones and looks into its SQLite
 * file from outside. Ok unwraps a reply that must succeed, and ErrorOf gives the error of a
 * refused one. Logins that follow SignUp repeat the password it derives from the e-mail. The
 * failure tests keep two cases apart: an unusable file is moved aside and the service stays down
 * until Restart, while an unreadable row or a locked file fails the request and leaves the service
 * available.
 */
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/backend/local_backend_service.h"
#include "services/backend_fixture.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;
using testing_support::BackendTest;

// Reads in binary so that two contents can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs SQL of the test's own on a database file.
void RunSql(const fs::path& file, const std::string& sql) {
  // Uses a connection of its own and closes it before returning, so no lock of the test's is left
  // in the service's way. The function returns void because ASSERT_EQ needs that.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // Freeing a null message is allowed, so success needs no branch.
  sqlite3_free(error);
  sqlite3_close(database);
}

std::vector<fs::path> KeptAside(const fs::path& folder) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Only the start of the name is matched, as the rest is the service's choice. Folders match
    // too, which the case with a folder in the file's place relies on.
    if (entry.path().filename().string().starts_with("backend.sqlite.unreadable-")) kept.push_back(entry.path());
  }
  return kept;
}

// One line per entry: position, name, value, countries.
std::vector<std::string> Lines(const std::vector<LeaderboardEntry>& entries) {
  std::vector<std::string> lines;
  for (const LeaderboardEntry& entry : entries) {
    std::string line = std::to_string(entry.position) + " " + entry.displayName + " " + std::to_string(entry.statValue);
    // Adds nothing for a player without a location, hence "4 Eve 2" beside "3 Cat 5 UZ".
    for (const PlayerLocation& location : entry.profile.locations) line += " " + location.countryCode;
    EXPECT_EQ(entry.profile.playerId, entry.playerId);
    lines.push_back(line);
  }
  return lines;
}

TEST_F(BackendTest, LeaderboardRanksByValueThenEarlierPost) {
  // Each player signs up on their own phone, names themself and posts in turn.
  const std::vector<std::pair<std::string, int>> posts = {{"Ann", 5}, {"Ben", 7}, {"Cat", 5}, {"Dan", 7}, {"Eve", 2}};
  for (std::size_t i = 0; i < posts.size(); ++i) {
    // Phone 1 exists already and serves Ann, so player numbers are the index plus one: Cat is 3.
    const int player = i == 0 ? 1 : AddPlayer();
    // Set before she signs up, so that her account has a country to show; the others' lines have
    // none.
    if (posts[i].first == "Cat") Client(player).Settings().loginCountry = "UZ";
    SignUp(posts[i].first + "@kestrin.test", player);
    Ok(SetDisplayName(posts[i].first, player));
    Ok(UpdateStatistic("rating_cups", posts[i].second, player));
  }
  // Her only statistic is another one, so she must be missing from the cups ranking and not appear
  // with 0.
  const int silent = AddPlayer();  // holds no cups
  SignUp("fay@kestrin.test", silent);
  Ok(UpdateStatistic("best_speed", 300, silent));

  // The two numbers are the first position and the most entries to return. Ben and Dan tie at 7
  // and Ann and Cat at 5; in each pair the earlier post ranks first.
  EXPECT_THAT(Lines(Ok(GetLeaderboard({"rating_cups", 0, 50}))),
              ElementsAre("0 Ben 7", "1 Dan 7", "2 Ann 5", "3 Cat 5 UZ", "4 Eve 2"));
  // The same value again keeps Ann's place; a new one is a new post.
  Ok(UpdateStatistic("rating_cups", 5, 1));
  EXPECT_THAT(Lines(Ok(GetLeaderboard({"rating_cups", 2, 2}))), ElementsAre("2 Ann 5", "3 Cat 5 UZ"));
  // Cat now ties with Ben and Dan but posted last, so she comes third, at position 2, and Ann
  // drops to 3.
  Ok(UpdateStatistic("rating_cups", 7, 3));
  EXPECT_THAT(Lines(Ok(GetLeaderboard({"rating_cups", 1, 3}))), ElementsAre("1 Dan 7", "2 Cat 7 UZ", "3 Ann 5"));
  // Five players hold positions 0 to 4, so starting at 5 is past the end: an empty list and no
  // error.
  EXPECT_THAT(Ok(GetLeaderboard({"rating_cups", 5, 10})), IsEmpty());
}

TEST_F(BackendTest, OnePlayersAccountIsSeenFromAnotherPhone) {
  const std::string id = SignUp("a@kestrin.test");
  Ok(SetDisplayName("Ann"));
  Ok(UpdateStatistic("rating_cups", 4));

  const int other = AddPlayer();
  EXPECT_FALSE(Client(other).IsLoggedIn());  // a login is the phone's own
  SignUp("b@kestrin.test", other);
  // The sign-up on the second phone must not replace the account the first one is logged in with.
  EXPECT_EQ(Client(1).PlayerId(), id);
  EXPECT_THAT(Lines(Ok(GetLeaderboard({"rating_cups", 0, 10}, other))), ElementsAre("0 Ann 4"));
  // Signing in from the second phone with the first one's account is that account's first login.
  const LoginResult login = Ok(Login("a@kestrin.test", "secret-a@kestrin.test", other));
  EXPECT_EQ(login.playerId, id);
  EXPECT_TRUE(login.newlyCreated);

  // One file, in the first player's folder.
  EXPECT_EQ(Service().DatabaseFile(), DatabaseFile());
  EXPECT_FALSE(fs::exists(World(other).DataDir() / LocalBackendService::kDatabaseFile));
}

TEST_F(BackendTest, PasswordsAreKeptOnlyAsHashesAtTheSetCost) {
  Register("a@kestrin.test", "hunter22-secret");
  // Searches the raw bytes of the file for a part of the password, so a plain copy in whichever
  // table would be found.
  EXPECT_THAT(Contents(DatabaseFile()), ::testing::Not(HasSubstr("hunter22")));
  std::string hash;
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &database), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT password_hash FROM players", -1, &statement, nullptr), SQLITE_OK);
  // Copied into a string here, because the column's text is no longer valid after the statement is
  // finalized.
  if (sqlite3_step(statement) == SQLITE_ROW) hash = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(database);
  // The prefix spells out the hash's kind and cost: Argon2id, 8 KiB of memory, one pass, one lane.
  EXPECT_THAT(hash, ::testing::StartsWith("$argon2id$v=19$m=8,t=1,p=1$"));
}

struct UnusableFile {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(const fs::path&)> make;
};

class BackendUnusableFileTest : public BackendTest, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(BackendUnusableFileTest, IsKeptAsideAndTheServiceIsUnavailable) {
  // Must come before the first request, since that is what opens the file.
  GetParam().make(DatabaseFile());
  // A folder has no bytes to compare, so for it only the move aside is checked.
  const bool isFile = fs::is_regular_file(DatabaseFile());
  const std::string before = isFile ? Contents(DatabaseFile()) : "";
  const int other = AddPlayer();

  const auto reply = Register("a@kestrin.test", "secret");
  EXPECT_THAT(ErrorOf(reply), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_THAT(std::get<BackendError>(reply).message, HasSubstr("kept aside"));
  EXPECT_TRUE(Logged("[Backend] "));
  EXPECT_FALSE(Service().IsAvailable());
  const std::vector<fs::path> kept = KeptAside(Folder());
  ASSERT_EQ(kept.size(), 1u);
  if (isFile) {
    EXPECT_EQ(Contents(kept[0]), before);
  }

  // Every phone meets the same outage, and nothing writes a new file in its place this run.
  EXPECT_THAT(ErrorOf(Register("a@kestrin.test", "secret", other)), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_FALSE(fs::exists(DatabaseFile()));
  // The next run starts on a fresh file and keeps the old one.
  Restart();
  SignUp("a@kestrin.test");
  // Still one: the fresh file was accepted, and the old one was neither deleted nor set aside a
  // second time.
  EXPECT_EQ(KeptAside(Folder()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackendUnusableFileTest,
    ::testing::Values(
        UnusableFile{"Garbage", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "not a database at all, just some text that is long enough"; }},
        UnusableFile{"SomeoneElsesDatabase", [](const fs::path& file) { RunSql(file, "CREATE TABLE notes (text TEXT)"); }},
        UnusableFile{"NewerSchema", [](const fs::path& file) { RunSql(file, "PRAGMA user_version = 2"); }},
        UnusableFile{"Folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
        UnusableFile{"DamagedPages",
                     [](const fs::path& file) {
                       // The blob becomes 40000 hex characters, enough to fill many pages for the
                       // damage to land in.
                       RunSql(file, "CREATE TABLE t (x TEXT); INSERT INTO t VALUES (hex(randomblob(20000)));");
                       // Opened for both reading and writing, as writing alone would empty the
                       // file first.
                       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                       // Skips SQLite's 100-byte header, so the file still passes for a database
                       // and the damage lies in the pages behind it.
                       out.seekp(100);
                       const std::string scribble(4000, '\x5a');
                       out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
                     }}),
    [](const ::testing::TestParamInfo<UnusableFile>& file) { return file.param.name; });

TEST_F(BackendTest, DamageFoundWhileOpenIsKeptAside) {
  SignUp("a@kestrin.test");
  // Another program scribbles over the open file's header.
  {
    std::fstream out(DatabaseFile(), std::ios::binary | std::ios::in | std::ios::out);
    // 200 bytes cover the whole 100-byte header and run into the first page's content.
    const std::string scribble(200, '\x5a');
    out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
  }
  // Taken after the scribble, as the file kept aside must hold the damaged bytes unchanged.
  const std::string damaged = Contents(DatabaseFile());
  EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_TRUE(Logged("[Backend] "));
  const std::vector<fs::path> kept = KeptAside(Folder());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Contents(kept[0]), damaged);
  // A later request for another account fails too: the service does not start a new file within
  // the run.
  EXPECT_THAT(ErrorOf(Register("b@kestrin.test", "secret")), Optional(BackendErrorCode::ServiceUnavailable));
}

// An account row the service cannot read is its own fault, not a wrong password: the phone must
// keep its account and try again later.
class BackendUnreadableRowTest : public BackendTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BackendUnreadableRowTest, IsAnsweredAsTheServicesOwnFault) {
  SignUp("a@kestrin.test");
  // Changes the row while the service is running. The statements need no WHERE, as there is only
  // this account.
  RunSql(DatabaseFile(), GetParam());
  EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_TRUE(Logged("[Backend] Login failed: "));
  EXPECT_TRUE(Service().IsAvailable()) << "the file itself is sound";
  // Even a wrong password gets this answer, since with an unreadable row the service cannot tell
  // right from wrong. An unknown account is still refused as bad credentials, because no broken
  // row is involved.
  EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "wrong")), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_THAT(ErrorOf(Login("b@kestrin.test", "secret")), Optional(BackendErrorCode::InvalidCredentials));
}

// The rows are broken in four ways: text that is no hash, a hash cut to 20 characters, a blob
// where text belongs, and a word in the logged_in column.
INSTANTIATE_TEST_SUITE_P(Rows, BackendUnreadableRowTest,
                         ::testing::Values("UPDATE players SET password_hash = 'not a hash'",
                                           "UPDATE players SET password_hash = substr(password_hash, 1, 20)",
                                           "UPDATE players SET password_hash = x'2461726776'",
                                           "UPDATE players SET logged_in = 'yes'"));

TEST_F(BackendTest, AFileLockedByAnotherProgramFailsTheRequestAtOnce) {
  SignUp("a@kestrin.test");
  // Holds an exclusive transaction on a second connection while the request runs, then rolls it
  // back, so the file is free again when this returns.
  const auto locked = [this](const std::function<void()>& request) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    request();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  };
  // Far below the one-second wait a busy file used to cost every request.
  constexpr auto kPrompt = std::chrono::milliseconds(400);
  locked([&] {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::ServiceUnavailable));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPrompt);
  });
  EXPECT_TRUE(Logged("[Backend] Login failed: database is locked"));
  // The same login works as soon as the lock is gone, without a restart.
  Ok(Login("a@kestrin.test", "secret-a@kestrin.test"));

  // Also on the first request of a run, which opens the file.
  Restart();
  locked([&] {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::ServiceUnavailable));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPrompt);
  });
  // A lock met while opening must not be taken for an unusable file: nothing is moved aside, and
  // the next login succeeds in the same run.
  EXPECT_TRUE(Service().IsAvailable());
  EXPECT_TRUE(KeptAside(Folder()).empty());
  Ok(Login("a@kestrin.test", "secret-a@kestrin.test"));
}

}  // namespace
}  // namespace services
