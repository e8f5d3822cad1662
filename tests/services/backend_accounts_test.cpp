/*
 * Exercises the account side of the local backend through the client of one or two simulated
 * phones: registering, logging in, names, user data, profiles and the refusals of each. Most tests
 * go through the fixture's helpers, which send a request and step the worlds until its answer is
 * in; the timing tests call the client directly so that they decide when frames pass. Results are
 * checked twice where it matters, in the reply and in the accounts the service holds. The two
 * plain tests at the end cover the settings parser and the mapping between database rows and
 * player ids.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "services/backend/backend_client.h"
#include "services/backend/local_backend_service.h"
#include "services/backend_fixture.h"

namespace services {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;
using testing_support::BackendTest;

// Registering logs the phone in but does not count as the account's first login, so newlyCreated
// is true for the first explicit Login and false from the second on. That has to be stored with
// the account: after Restart the flag must still be false.
TEST_F(BackendTest, RegisteringLogsInAndOnlyTheFirstLoginIsNew) {
  EXPECT_FALSE(Client().IsLoggedIn());
  const std::string id = SignUp("a@kestrin.test");
  EXPECT_EQ(id.size(), 16u);
  EXPECT_TRUE(Client().IsLoggedIn());
  EXPECT_EQ(Client().PlayerId(), id);

  const LoginResult first = Ok(Login("a@kestrin.test", "secret-a@kestrin.test"));
  EXPECT_EQ(first.playerId, id);
  EXPECT_TRUE(first.newlyCreated);
  EXPECT_FALSE(Ok(Login("a@kestrin.test", "secret-a@kestrin.test")).newlyCreated);

  // The account outlives the process.
  Restart();
  EXPECT_FALSE(Client().IsLoggedIn());
  const LoginResult later = Ok(Login("a@kestrin.test", "secret-a@kestrin.test"));
  EXPECT_EQ(later.playerId, id);
  EXPECT_FALSE(later.newlyCreated);
}

// Phone 1 is logged in throughout and the stranger never is. Cases without a player argument
// therefore test bad input from a logged-in phone, while the "without login" ones send valid input
// and can fail only for the missing login.
TEST_F(BackendTest, RefusedRequestsSayWhyAndChangeNothing) {
  const std::string id = SignUp("a@kestrin.test");
  const int stranger = AddPlayer();
  struct Case {
    const char* name;
    // Run by the loop below rather than while the table is built, so the captured locals have to
    // outlive that loop.
    std::function<std::optional<BackendErrorCode>()> ask;
    BackendErrorCode expected;
  };
  // One character past 100.
  const std::string tooLong(101, 'p');
  const std::vector<Case> cases = {
      {"taken e-mail", [&] { return ErrorOf(Register("a@kestrin.test", "other", stranger)); },
       BackendErrorCode::EmailAddressNotAvailable},
      {"wrong password", [&] { return ErrorOf(Login("a@kestrin.test", "wrong", stranger)); },
       BackendErrorCode::InvalidCredentials},
      {"unknown e-mail", [&] { return ErrorOf(Login("b@kestrin.test", "secret", stranger)); },
       BackendErrorCode::InvalidCredentials},
      {"empty e-mail", [&] { return ErrorOf(Register("", "secret", stranger)); }, BackendErrorCode::InvalidParams},
      {"over-long password", [&] { return ErrorOf(Register("c@kestrin.test", tooLong, stranger)); },
       BackendErrorCode::InvalidParams},
      {"name without login", [&] { return ErrorOf(SetDisplayName("Ann", stranger)); }, BackendErrorCode::NotLoggedIn},
      {"data without login", [&] { return ErrorOf(SetUserData({{"TheName", "Ann"}}, stranger)); },
       BackendErrorCode::NotLoggedIn},
      {"profile without login", [&] { return ErrorOf(GetProfile(id, stranger)); }, BackendErrorCode::NotLoggedIn},
      {"leaderboard without login", [&] { return ErrorOf(GetLeaderboard({"rating_cups", 0, 10}, stranger)); },
       BackendErrorCode::NotLoggedIn},
      {"statistic without login", [&] { return ErrorOf(UpdateStatistic("rating_cups", 3, stranger)); },
       BackendErrorCode::NotLoggedIn},
      {"empty name", [&] { return ErrorOf(SetDisplayName("")); }, BackendErrorCode::InvalidParams},
      {"26-character name", [&] { return ErrorOf(SetDisplayName(std::string(26, 'n'))); },
       BackendErrorCode::InvalidParams},
      {"broken UTF-8 name", [&] { return ErrorOf(SetDisplayName("Ann\xff")); }, BackendErrorCode::InvalidParams},
      {"empty user data value", [&] { return ErrorOf(SetUserData({{"TheName", ""}})); },
       BackendErrorCode::InvalidParams},
      {"unknown player", [&] { return ErrorOf(GetProfile("0123456789ABCDEF")); }, BackendErrorCode::InvalidParams},
      {"not a player id", [&] { return ErrorOf(GetProfile("'; --")); }, BackendErrorCode::InvalidParams},
      {"empty statistic", [&] { return ErrorOf(UpdateStatistic("", 3)); }, BackendErrorCode::InvalidParams},
      {"page of none", [&] { return ErrorOf(GetLeaderboard({"rating_cups", 0, 0})); }, BackendErrorCode::InvalidParams},
      {"page of 101", [&] { return ErrorOf(GetLeaderboard({"rating_cups", 0, 101})); },
       BackendErrorCode::InvalidParams},
      {"page before the first", [&] { return ErrorOf(GetLeaderboard({"rating_cups", -1, 10})); },
       BackendErrorCode::InvalidParams},
  };
  // The cases share one backend and run in table order, so a refusal that did change something
  // could also disturb a later case.
  for (const Case& refused : cases) {
    EXPECT_THAT(refused.ask(), Optional(refused.expected)) << refused.name;
  }
  // The stranger's refused registrations and logins must not leave it logged in, and none of them
  // may add a second account. The account that exists must still be as SignUp left it: no name,
  // data or statistics.
  EXPECT_FALSE(Client(stranger).IsLoggedIn());
  const std::vector<BackendAccount> accounts = Service().Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].displayName, "");
  EXPECT_THAT(accounts[0].userData, IsEmpty());
  EXPECT_THAT(accounts[0].statistics, IsEmpty());
}

TEST_F(BackendTest, NoTitleNoAccount) {
  Client().SetTitleId("");
  EXPECT_THAT(ErrorOf(Register("a@kestrin.test", "secret")), Optional(BackendErrorCode::InvalidParams));
  // Titles keep their players apart.
  Client().SetTitleId("OTHER");
  SignUp("a@kestrin.test");
  Client().SetTitleId(kTitle);
  // E-mail and password are right, but the account was made under OTHER. The answer is the same as
  // for an unknown e-mail.
  EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::InvalidCredentials));
}

TEST_F(BackendTest, NamesAndDataAreKeptExactly) {
  const std::string id = SignUp("a@kestrin.test");
  // Quotes, a bracket and semicolons would break out of SQL text built by joining strings. At 23
  // characters the name stays under the 26 that are refused, so its length cannot be what fails.
  const std::string name = "O'Neil\"); DROP TABLE x;";
  EXPECT_EQ(Ok(SetDisplayName(name)).displayName, name);
  Ok(SetUserData({{"TheName", name}, {"Motto", "Жми 'газ'"}}));
  EXPECT_EQ(Ok(GetProfile(id)).displayName, name);
  const std::vector<BackendAccount> accounts = Service().Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].displayName, name);
  EXPECT_EQ(accounts[0].userData.at("TheName"), name);
  EXPECT_EQ(accounts[0].userData.at("Motto"), "Жми 'газ'");
}

// Logins from UZ, RU and UZ again give UZ, RU: a country takes its place at its first login and a
// repeat adds nothing. The country is set anew before each login without making a new client.
TEST_F(BackendTest, ProfileListsEachLoginCountryOnceInOrder) {
  const std::string id = SignUp("a@kestrin.test");
  EXPECT_THAT(Ok(GetProfile(id)).locations, IsEmpty());  // no location unless one is set
  for (const char* country : {"UZ", "RU", "UZ"}) {
    Client().Settings().loginCountry = country;
    Ok(Login("a@kestrin.test", "secret-a@kestrin.test"));
  }
  std::vector<std::string> countries;
  for (const PlayerLocation& location : Ok(GetProfile(id)).locations) countries.push_back(location.countryCode);
  EXPECT_THAT(countries, ElementsAre("UZ", "RU"));
  EXPECT_EQ(Ok(GetProfile(id)).playerId, id);
  EXPECT_EQ(Ok(GetProfile(id)).avatarUrl, "");
}

TEST_F(BackendTest, AnswersComeInTheNoticePhaseAfterTheDelay) {
  std::vector<std::string> heard;
  // Sends without stepping any world, unlike the fixture's Register, so the test can look at the
  // state between the request and its answer.
  auto ask = [&](const std::string& email) {
    // The e-mail is captured by copy because the string passed to ask is a temporary that is gone
    // when the answer comes.
    Client().Register(email, "secret", {nullptr, [&heard, email](const RegisterResult&) { heard.push_back(email); }, {}});
  };
  ask("a@kestrin.test");
  EXPECT_THAT(heard, IsEmpty());
  Frames(1);
  EXPECT_THAT(heard, ElementsAre("a@kestrin.test"));

  // Sixty frames make a second, so 0.5 s is 30 frames. The checks after 29 and 31 frames lie on
  // either side of it and leave a frame of room for rounding.
  Client().Settings().answerDelay = 0.5;
  ask("b@kestrin.test");
  Frames(29);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(Service().Accounts().size(), 1u);  // carried out when it answers
  Frames(2);
  EXPECT_THAT(heard, ElementsAre("a@kestrin.test", "b@kestrin.test"));
}

// Has no behaviour of its own; it gives a request an owner that can be destroyed.
class Owner : public engine::Component {};

// The owner passed with the request decides whether the answer is delivered, not whether the
// request is carried out. Ten frames are about 0.17 s, past the 0.1 s delay, so the name is stored
// by then and the callback would have run.
TEST_F(BackendTest, AnswerToAGoneOwnerIsDroppedButTheRequestIsMade) {
  SignUp("a@kestrin.test");
  engine::Object& object = World().CreateObject("Owner");
  Owner& owner = object.AddComponent<Owner>();
  bool answered = false;
  Client().Settings().answerDelay = 0.1;
  Client().SetDisplayName("Ann", {&owner, [&](const DisplayNameResult&) { answered = true; }, {}});
  World().Destroy(object);
  Frames(10);
  EXPECT_FALSE(answered);
  EXPECT_EQ(Service().Accounts().at(0).displayName, "Ann");
}

TEST_F(BackendTest, SetFailureAnswersInsteadAndChangesNothing) {
  // A failure is set per operation and stays until it is cleared. It replaces the answer of a
  // request that would otherwise succeed, and the request must have no effect.
  Client().Settings().failures[BackendOperation::Register] = BackendErrorCode::ServiceUnavailable;
  EXPECT_THAT(ErrorOf(Register("a@kestrin.test", "secret")), Optional(BackendErrorCode::ServiceUnavailable));
  EXPECT_FALSE(Client().IsLoggedIn());
  EXPECT_THAT(Service().Accounts(), IsEmpty());

  Client().Settings().failures.clear();
  SignUp("a@kestrin.test");
  // The password is right, so InvalidCredentials can come only from the setting.
  Client().Settings().failures[BackendOperation::Login] = BackendErrorCode::InvalidCredentials;
  EXPECT_THAT(ErrorOf(Login("a@kestrin.test", "secret-a@kestrin.test")), Optional(BackendErrorCode::InvalidCredentials));
  Client().Settings().failures.clear();
  EXPECT_TRUE(Ok(Login("a@kestrin.test", "secret-a@kestrin.test")).newlyCreated);  // the failed one did not count
}

TEST_F(BackendTest, RequestsAreRecordedWithTheirAnswersAndNoPassword) {
  // The replies are ignored here because the test reads the client's own record. The order
  // matters: registering logs the phone in, without which the statistic would be refused.
  Register("a@kestrin.test", "hunter22");
  UpdateStatistic("rating_cups", 3);
  SetDisplayName("");
  std::vector<std::string> lines;
  for (const BackendRequestRecord& request : Client().Requests()) {
    // A request without an answer yet would read "pending"; the helpers wait, so these three have
    // theirs.
    lines.push_back(std::string(ToString(request.operation)) + " " + request.detail + " -> " +
                    request.answer.value_or("pending"));
    EXPECT_THAT(request.detail, ::testing::Not(HasSubstr("hunter22")));
  }
  EXPECT_THAT(lines, ElementsAre("Register email=a@kestrin.test -> ok", "UpdateStatistic rating_cups=3 -> ok",
                                 "SetDisplayName name= -> InvalidParams"));
}

// A refused setting must give a reason and leave the settings untouched. The refused rows cover a
// number out of range, text that is no number, an unknown error code, an unknown operation and an
// unknown key.
TEST(BackendSettings, KeyValueSettingsRefuseWhatTheyCannotRead) {
  struct Case {
    std::string key;
    std::string value;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"delay", "0.25", true},          {"delay", "-1", false},           {"delay", "soon", false},
      {"fail.Login", "ServiceUnavailable", true}, {"fail.Login", "Broken", false}, {"fail.Fly", "NotLoggedIn", false},
      {"country", "UZ", true},          {"country", "", false},           {"colour", "red", false},
  };
  for (const Case& setting : cases) {
    BackendClientSettings settings;
    // Gives the settings something to lose: with failures empty, a refusal that cleared them would
    // go unnoticed.
    settings.failures[BackendOperation::Register] = BackendErrorCode::NotLoggedIn;
    const BackendClientSettings before = settings;
    std::string error;
    EXPECT_EQ(ApplyBackendSetting(settings, setting.key, setting.value, &error), setting.accepted)
        << setting.key << "=" << setting.value;
    if (!setting.accepted) {
      EXPECT_NE(error, "") << setting.key;
      EXPECT_EQ(settings.answerDelay, before.answerDelay);
      EXPECT_EQ(settings.failures, before.failures);
      EXPECT_EQ(settings.loginCountry, before.loginCountry);
    }
  }
  BackendClientSettings settings;
  // The error pointer may be null when the caller does not want the reason. The value "none" takes
  // a setting back: it removes the failure for that operation, or the login country.
  ASSERT_TRUE(ApplyBackendSetting(settings, "fail.GetLeaderboard", "ServiceUnavailable", nullptr));
  ASSERT_TRUE(ApplyBackendSetting(settings, "country", "UZ", nullptr));
  ASSERT_TRUE(ApplyBackendSetting(settings, "fail.GetLeaderboard", "none", nullptr));
  ASSERT_TRUE(ApplyBackendSetting(settings, "country", "none", nullptr));
  EXPECT_THAT(settings.failures, IsEmpty());
  EXPECT_EQ(settings.loginCountry, std::nullopt);
}

// Row to id and back must give the same row. 1 << 40 does not fit in 32 bits and INT64_MAX is the
// largest row possible, so a conversion that cut the number short would be caught.
TEST(BackendPlayerIds, EveryRowHasItsOwnIdAndBack) {
  for (const std::int64_t row : {std::int64_t{1}, std::int64_t{2}, std::int64_t{1} << 40, INT64_MAX}) {
    const std::string id = BackendPlayerId(row);
    EXPECT_EQ(id.size(), 16u);
    EXPECT_THAT(BackendPlayerRow(id), Optional(row)) << id;
  }
  EXPECT_NE(BackendPlayerId(1), BackendPlayerId(2));
  // Reading an id back is strict: lower-case letters, a 17th character and letters beyond F are
  // refused rather than mended.
  for (const char* bad : {"", "0000000000000000", "0123456789abcdef", "0123456789ABCDEFF", "ZZZZZZZZZZZZZZZZ"}) {
    EXPECT_EQ(BackendPlayerRow(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace services
