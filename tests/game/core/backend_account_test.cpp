/*
 * Exercises the player's online account and leaderboard against a test backend: sign-up, login,
 * renaming, the board's rows and the posting of ratings. Entering the garage scene, Main, sets off
 * the account work, and the Cups and Registered preferences steer it towards no request, a sign-up
 * or a login. Backend accounts outlive a restart, while the client's request list begins empty
 * with each one, so request counts are per start and account counts cover the whole test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "game/core/account_manager.h"
#include "game/core/post_to_leaderboard.h"
#include "services/backend/backend_client.h"
#include "support/game_fixture.h"

namespace {

using services::BackendErrorCode;
using services::BackendOperation;

constexpr const char* kNickname = "Dilnoza";
constexpr const char* kTitle = "K35TR";  // data/scenes/Leaderboard.json
constexpr const char* kButton = "LeaderboardCanvas/LeaderboardButton";
constexpr const char* kPanel = "LeaderboardCanvas/LeaderboardPanel";

class AccountTest : public testing_support::GameTest {
 protected:
  services::Preferences& Prefs() { return storage().Prefs(); }

  // The garage is up: on a first start through the nickname form, later straight on.
  void ToGarage() {
    Boot();
    if (world().Scenes().ActiveSceneName() == "Start") {
      engine::ui::UiDriver form(world());
      ASSERT_TRUE(form.Type("RegistrationCanvas/Panel/Nickname", kNickname).ok);
      ASSERT_TRUE(form.Click("RegistrationCanvas/Panel/Submit").ok);
    }
    Seconds(1);
    ASSERT_EQ(world().Scenes().ActiveSceneName(), "Main");
  }
  // The next visit of the garage after the app was closed.
  void NextStart() {
    // The second of game time brings up the garage and also lets account requests begin, so
    // settings that must affect them have to be made before it passes.
    Restart(true);
    Seconds(1);
    ASSERT_EQ(world().Scenes().ActiveSceneName(), "Main");
  }

  std::vector<BackendOperation> Asked() {
    std::vector<BackendOperation> operations;
    for (const auto& request : backendClient().Requests()) operations.push_back(request.operation);
    return operations;
  }
  int CountAsked(BackendOperation operation) {
    int count = 0;
    for (const auto& request : backendClient().Requests()) count += request.operation == operation ? 1 : 0;
    return count;
  }
  // The search has to take in inactive objects, or a hidden button would give no object to ask.
  bool ButtonShown() { return world().FindByPath(kButton, true)->ActiveSelf(); }
  game::AccountManager& Account() { return *world().FindObjectOfType<game::AccountManager>(true); }

  // Another install's account holding `cups`, made straight on the backend.
  std::string OtherPlayer(const std::string& name, int cups, const std::string& country = "") {
    const std::string email = fmt::format("other{}@test", ++others_);
    const auto made = backend().Register(world(), kTitle, email, "secret", country.empty() ? std::nullopt
                                                                                             : std::optional(country));
    // std::get throws when the backend answered with an error, so a failed registration cannot
    // pass for a board entry.
    const std::string id = std::get<services::RegisterResult>(made).playerId;
    if (!name.empty()) backend().SetDisplayName(world(), id, name);
    backend().UpdateStatistic(world(), id, "rating_cups", cups);
    return id;
  }
  engine::Object& Row(int number) { return *world().FindByPath(fmt::format("{}/Row{}", kPanel, number), true); }
  std::string RowText(int number, const char* label) {
    return world().FindByPath(fmt::format("{}/Row{}/{}", kPanel, number, label), true)
        ->GetComponent<engine::ui::TextLabel>()
        ->Text();
  }
  std::string RowFlag(int number) {
    return world().FindByPath(fmt::format("{}/Row{}/Flag", kPanel, number), true)->GetComponent<engine::ui::Image>()->Sprite();
  }
  bool RowHighlighted(int number) {
    return world().FindByPath(fmt::format("{}/Row{}/Highlight", kPanel, number), true)->ActiveSelf();
  }

  int others_ = 0;
};

// It is the key that counts, not its value: the leaderboard test below stores 0 cups and still
// gets its account.
TEST_F(AccountTest, WithoutCupsNoAccountRequestIsMade) {
  ToGarage();
  Seconds(1);
  EXPECT_TRUE(backendClient().Requests().empty());
  EXPECT_EQ(LogCount("PF: skip sign-up — no 'Cups' key yet"), 1U);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(Prefs().HasKey("Registered"));
}

// Three starts in a row: the first with cups registers, the second logs in and is noted as a new
// account, the third as an existing one. The single account at the end shows that nothing
// registered twice.
TEST_F(AccountTest, CupsSignUpOnceThenEveryVisitLogsIn) {
  ToGarage();
  Prefs().SetInt("Cups", 3);
  NextStart();
  Seconds(0.5);
  EXPECT_EQ(Asked(), (std::vector{BackendOperation::Register, BackendOperation::SetDisplayName,
                                  BackendOperation::SetUserData, BackendOperation::GetProfile}));
  EXPECT_TRUE(backendClient().IsLoggedIn());
  EXPECT_EQ(Prefs().GetInt("Registered"), 1);
  EXPECT_EQ(Prefs().GetString("id"), backendClient().PlayerId()) << "the visit goes on as after a login";
  EXPECT_TRUE(ButtonShown());
  const std::string email = storage().Protected().GetString("Email");
  EXPECT_TRUE(storage().Protected().HoldsOwnEntry("Email"));
  EXPECT_TRUE(storage().Protected().HoldsOwnEntry("password"));
  EXPECT_FALSE(Prefs().HasKey("Email")) << "credentials never sit in the plain preferences";
  EXPECT_TRUE(email.ends_with("@players.kestrin.app")) << email;
  // find gives the index of the sign, which equals the number of characters before it: an index of
  // 12 means a 12-character id.
  const std::size_t idLength = email.find('@');
  EXPECT_GE(idLength, 10U);
  EXPECT_LE(idLength, 14U);
  const auto accounts = backend().Accounts();
  ASSERT_EQ(accounts.size(), 1U);
  EXPECT_EQ(accounts[0].displayName, kNickname);
  EXPECT_EQ(accounts[0].userData.at("TheName"), kNickname);
  EXPECT_EQ(Prefs().GetString("PlayerName").rfind("PLAYER", 0), 0U);

  NextStart();
  Seconds(0.5);
  EXPECT_EQ(CountAsked(BackendOperation::Login), 1);
  EXPECT_EQ(CountAsked(BackendOperation::Register), 0);
  EXPECT_EQ(LogCount("new account"), 1U) << "the account's first login";
  EXPECT_EQ(Prefs().GetString("id"), accounts[0].playerId);
  EXPECT_TRUE(ButtonShown());

  NextStart();
  Seconds(0.5);
  EXPECT_EQ(LogCount("existing account"), 1U);
  EXPECT_EQ(backend().Accounts().size(), 1U);
}

// The request list spans all three loads, since the process is not restarted: one failed Register
// and the delayed one make 2, and the third load must leave it there. The answer takes 5 s: 1 + 1
// s pass with the button hidden, and 3.5 s more make 5.5.
TEST_F(AccountTest, OneSignUpAtATimeAndItsAnswerServesTheGarageOpenWhenItComes) {
  ToGarage();
  Prefs().SetInt("Cups", 3);
  // A failed sign-up leaves the way open for the next visit's.
  backendClient().Settings().failures[BackendOperation::Register] = BackendErrorCode::ServiceUnavailable;
  Load("Main");
  Seconds(0.5);
  backendClient().Settings().failures.clear();
  backendClient().Settings().answerDelay = 5;
  Load("Main");
  Seconds(1);
  EXPECT_EQ(CountAsked(BackendOperation::Register), 2);
  // Back in the garage while the answer is on the way: no second account is asked for.
  Load("Main");
  Seconds(1);
  EXPECT_EQ(CountAsked(BackendOperation::Register), 2);
  EXPECT_EQ(LogCount("PF: sign-up already on its way — waiting for its answer"), 1U);
  EXPECT_FALSE(ButtonShown());
  Seconds(3.5);
  EXPECT_EQ(Prefs().GetInt("Registered"), 1);
  EXPECT_TRUE(ButtonShown()) << "the garage open now goes on from the answer";
  EXPECT_EQ(backend().Accounts().size(), 1U);
}

struct LoginFailure {
  BackendErrorCode error;
  bool signsUpAgain;
};

class LoginFailureTest : public AccountTest, public ::testing::WithParamInterface<LoginFailure> {};

// A refused password means the stored account cannot be entered, so a second one appears and the
// stored email changes. An unavailable service says nothing about the credentials, so they are
// kept and the account count stays at 1.
TEST_P(LoginFailureTest, OnlyARefusedPasswordMakesANewAccount) {
  ToGarage();
  Prefs().SetInt("Cups", 3);
  NextStart();
  Seconds(0.5);
  const std::string email = storage().Protected().GetString("Email");
  // Restart is called directly instead of NextStart, so that the failure is in place before the
  // login request goes out.
  Restart(true);
  backendClient().Settings().failures[BackendOperation::Login] = GetParam().error;
  Seconds(1.5);
  EXPECT_EQ(LogCount("Email or Password isn't correct "), 1U);
  EXPECT_EQ(CountAsked(BackendOperation::Register), GetParam().signsUpAgain ? 1 : 0);
  EXPECT_EQ(backend().Accounts().size(), GetParam().signsUpAgain ? 2U : 1U);
  EXPECT_EQ(storage().Protected().GetString("Email") != email, GetParam().signsUpAgain);
}

INSTANTIATE_TEST_SUITE_P(Errors, LoginFailureTest,
                         ::testing::Values(LoginFailure{BackendErrorCode::InvalidCredentials, true},
                                           LoginFailure{BackendErrorCode::ServiceUnavailable, false}));

// The account is made straight on the backend and its credentials are put in the plain
// preferences, with Registered set so that the visit logs in. That login has to work with the
// moved values, without any Register request.
TEST_F(AccountTest, OldPlainCredentialsMoveToTheProtectedStore) {
  ToGarage();
  backend().Register(world(), kTitle, "old@test", "old-secret", std::nullopt);
  Prefs().SetString("Email", "old@test");
  Prefs().SetString("password", "old-secret");
  Prefs().SetInt("Registered", 1);
  Prefs().SetInt("Cups", 7);
  storage().Flush();
  NextStart();
  Seconds(0.5);
  EXPECT_TRUE(backendClient().IsLoggedIn());
  EXPECT_EQ(CountAsked(BackendOperation::Register), 0);
  EXPECT_EQ(storage().Protected().GetString("Email"), "old@test");
  EXPECT_TRUE(storage().Protected().HoldsOwnEntry("password"));
  EXPECT_FALSE(Prefs().HasKey("Email"));
  EXPECT_FALSE(Prefs().HasKey("password"));
  NextStart();
  EXPECT_FALSE(Prefs().HasKey("Email")) << "and stay gone on disk";
  EXPECT_EQ(storage().Protected().GetString("Email"), "old@test");
}

// UpdateName is first given the stored PlayerName, so the request count taken just before must not
// move. The second name differs and holds quotes and spaces, which have to reach both the display
// name and TheName unaltered.
TEST_F(AccountTest, RenamingToTheSameNameWritesNothing) {
  ToGarage();
  Prefs().SetInt("Cups", 3);
  NextStart();
  Seconds(0.5);
  const std::size_t before = backendClient().Requests().size();
  Account().UpdateName(Prefs().GetString("PlayerName"));
  Seconds(0.5);
  EXPECT_EQ(backendClient().Requests().size(), before);
  EXPECT_EQ(LogCount("PF: display name unchanged — skip writes"), 1U);
  Account().UpdateName("Rustam \"R\" 2");
  Seconds(0.5);
  EXPECT_EQ(backend().Accounts().at(0).displayName, "Rustam \"R\" 2");
  EXPECT_EQ(backend().Accounts().at(0).userData.at("TheName"), "Rustam \"R\" 2");
}

struct BoardCase {
  int others;
  int filledRows;
};

class LeaderboardTest : public AccountTest, public ::testing::WithParamInterface<BoardCase> {};

// Scores fall by one per player, so the order is known: row 3 shows P2 with 100 - 2 = 98, which is
// also 101 - 3.
TEST_P(LeaderboardTest, EntriesFillTheRowsAndTheRestShowEmpty) {
  ToGarage();
  Prefs().SetInt("Cups", 0);
  NextStart();
  Seconds(0.5);
  // The own account holds no statistic yet, so the others make up the whole board.
  for (int i = 0; i < GetParam().others; ++i) OtherPlayer(fmt::format("P{}", i), 100 - i, i == 0 ? "UZ" : "");
  ASSERT_TRUE(engine::ui::UiDriver(world()).Click(kButton).ok);
  Seconds(0.5);
  // The item list holds the fetched page, not just what the rows show: 60 players give 50 items
  // and 10 filled rows.
  EXPECT_EQ(game::AccountManager::leaderboardItems.Get(world()).size(),
            static_cast<std::size_t>(std::min(GetParam().others, 50)))
      << "one page of 50";
  EXPECT_FALSE(world().FindByPath(fmt::format("{}/Loading", kPanel), true)->ActiveSelf());
  for (int row = 1; row <= 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Row(row).ActiveSelf());
    EXPECT_EQ(RowText(row, "Rank"), std::to_string(row));
    if (row <= GetParam().filledRows) {
      EXPECT_EQ(RowText(row, "Name"), fmt::format("P{}", row - 1));
      EXPECT_EQ(RowText(row, "Score"), std::to_string(101 - row));
      EXPECT_EQ(RowFlag(row), row == 1 ? "flags/UZ" : "flags/0");
    } else {
      EXPECT_EQ(RowText(row, "Name"), "Player");
      EXPECT_EQ(RowText(row, "Score"), "0");
      EXPECT_EQ(RowFlag(row), "flags/0") << "the default picture";
    }
    EXPECT_FALSE(RowHighlighted(row));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LeaderboardTest,
                         ::testing::Values(BoardCase{0, 0}, BoardCase{3, 3}, BoardCase{60, 10}));

// Expected order by cups: 9, own 5, other 5, 1. The own rating is stored before the other player's
// 5 and that decides the tie, so swapping those lines would move the highlight.
TEST_F(AccountTest, TheOwnRowIsHighlightedAndNamesAreShownAsStored) {
  ToGarage();
  Prefs().SetInt("Cups", 5);
  NextStart();
  Seconds(0.5);
  backend().UpdateStatistic(world(), Prefs().GetString("id"), "rating_cups", 5);
  OtherPlayer("\"Bek\" <b>&amp;", 9, "TR");
  OtherPlayer("", 5);
  OtherPlayer("Odd", 1, "U1");
  ASSERT_TRUE(engine::ui::UiDriver(world()).Click(kButton).ok);
  Seconds(0.5);
  EXPECT_EQ(RowText(1, "Name"), "\"Bek\" <b>&amp;");
  EXPECT_EQ(RowFlag(1), "flags/TR");
  EXPECT_EQ(RowText(2, "Name"), kNickname) << "of equal cups, the earlier post first";
  EXPECT_TRUE(RowHighlighted(2));
  EXPECT_EQ(RowText(3, "Name"), "Player") << "an entry without a display name";
  EXPECT_EQ(RowFlag(4), "flags/0") << "a country code that is not two letters";
  EXPECT_FALSE(RowHighlighted(1));
}

// The failure is set after the login and before the click, so it meets the board's own request.
TEST_F(AccountTest, ALeaderboardErrorKeepsTheIndicator) {
  ToGarage();
  Prefs().SetInt("Cups", 5);
  NextStart();
  Seconds(0.5);
  backendClient().Settings().failures[BackendOperation::GetLeaderboard] = BackendErrorCode::ServiceUnavailable;
  ASSERT_TRUE(engine::ui::UiDriver(world()).Click(kButton).ok);
  Seconds(0.5);
  EXPECT_TRUE(world().FindByPath(fmt::format("{}/Loading", kPanel), true)->ActiveSelf());
}

// ---- Posting the rating ------------------------------------------------------------------------------

class PostTest : public AccountTest {
 protected:
  // Signs up first, so that the account at index 0 is the player's own and the client is logged in
  // when a test posts.
  void SetUp() override {
    ToGarage();
    Prefs().SetInt("Cups", 1);
    NextStart();
    Seconds(0.5);
    post_ = &world().CreateObject("Results").AddComponent<game::PostToLeaderboard>();
  }
  // -1 tells an account without a rating from one whose rating is 0.
  int Posted() { return backend().Accounts().at(0).statistics.count("rating_cups") != 0
                            ? backend().Accounts().at(0).statistics.at("rating_cups") : -1; }

  // Owned by the world, so a test that restarts the game has to create a new one.
  game::PostToLeaderboard* post_ = nullptr;
};

// Counted from the first post, the 5 comes after about 5 s and is dropped, the 6 after about 12 s
// and goes through. A dropped post does not restart the ten seconds, or they would run until about
// 15 s and the 6 would be dropped too. The 7 follows a frame later and passes because its second
// argument is true.
TEST_F(PostTest, ASecondPostWithinTenSecondsIsDroppedAndALaterOneSendsTheCurrentRating) {
  post_->PostValueOnLeaderboard(4, false);
  Frames(1);
  EXPECT_EQ(Posted(), 4);
  EXPECT_EQ(Prefs().GetInt("pf_last_sent_rating_classic"), 4);
  Seconds(5);
  post_->PostValueOnLeaderboard(5, false);
  Frames(1);
  EXPECT_EQ(LogCount("PF rating_cups: throttled"), 1U);
  EXPECT_EQ(Posted(), 4) << "dropped, not delayed";
  Seconds(7);
  EXPECT_EQ(Posted(), 4);
  post_->PostValueOnLeaderboard(6, false);
  Frames(1);
  EXPECT_EQ(Posted(), 6);
  post_->PostValueOnLeaderboard(7, true);
  Frames(1);
  EXPECT_EQ(Posted(), 7) << "a refresh is not throttled";
}

struct LoginWait {
  double loginAfter;
  bool posted;
};

class PostWaitTest : public PostTest, public ::testing::WithParamInterface<LoginWait> {};

// The post is made while logged out and waits for a login: one after 3 s lets it through, one
// after 6 s comes too late, and the skip has been logged by then.
TEST_P(PostWaitTest, APostBeforeTheLoginWaitsFiveSeconds) {
  // A new process: the client is not logged in yet.
  const std::string email = storage().Protected().GetString("Email");
  const std::string password = storage().Protected().GetString("password");
  Restart(true);
  // Makes the garage's own login fail, or the client would be logged in before the post. This
  // error also leaves the account and its credentials as they are, so the login below can use
  // them.
  backendClient().Settings().failures[BackendOperation::Login] = BackendErrorCode::ServiceUnavailable;
  Seconds(1);
  ASSERT_FALSE(backendClient().IsLoggedIn());
  backendClient().Settings().failures.clear();
  post_ = &world().CreateObject("Results").AddComponent<game::PostToLeaderboard>();
  post_->PostValueOnLeaderboard(9, false);
  Seconds(GetParam().loginAfter);
  backendClient().Login(email, password, {});
  Seconds(1);
  EXPECT_EQ(Posted() == 9, GetParam().posted);
  EXPECT_EQ(LogCount("PF rating_cups: not logged in, skip post"), GetParam().posted ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(Logins, PostWaitTest, ::testing::Values(LoginWait{3, true}, LoginWait{6, false}));

}  // namespace
