/*
 * Signs the player up or in on the backend, keeps the name in step with it and fills the
 * leaderboard rows. At start the stored kRegistered key chooses between login and sign-up, and a
 * login refused for bad credentials leads back to sign-up; both wait until the "Cups" key exists.
 * Sign-up works on the world rather than on the component, so its answer is stored even if the
 * component has gone, while login, name and leaderboard requests are owned by the component. Email
 * and password go to the protected store, the other values to the preferences.
 */
#include "game/core/account_manager.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "game/core/ui_leaderboard_item.h"
#include "services/analytics/analytics_clients.h"
#include "services/backend/backend_client.h"
#include "services/storage/storage.h"

namespace game {

namespace {

// These strings name data already on the player's disk. Changing one makes existing installs read
// as if the value had never been stored: with another kRegistered, a registered player would be
// sent to sign-up.
constexpr const char* kCups = "Cups";
constexpr const char* kRegistered = "Registered";
constexpr const char* kPlayerName = "PlayerName";
constexpr const char* kUsername = "username";
constexpr const char* kId = "id";
constexpr const char* kLoginType = "LOGIN_TYPE";
constexpr const char* kCountryCode = "countryCode";
constexpr const char* kEmail = "Email";
constexpr const char* kPassword = "password";
// A key of the user data on the backend, not of the preferences.
constexpr const char* kNameData = "TheName";

constexpr char kAlphanumeric[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Without the terminating zero: 26 + 26 + 10 = 62 characters, so a drawn index runs from 0 to 61.
constexpr std::uint32_t kAlphanumericCount = sizeof(kAlphanumeric) - 1;

services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }
services::ProtectedStore& Protected() { return services::Storage::Current().Protected(); }

void Flush() { services::Storage::Current().Flush(); }

// Null when the world has no client installed, so each caller tests the result before use.
services::BackendClient* ClientOf(engine::World& world) {
  return services::BackendClient::IsInstalled(world) ? &services::BackendClient::Of(world) : nullptr;
}

// Ids and passwords are secrets of the install: drawn from the system's secure random, as the
// seeded generator would give every install the same account.
std::string SecureRandomText() {
  // sodium_init returns 1 when the library is already running, so calling it for each text is
  // fine; only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  // randombytes_uniform(5) gives 0 to 4, so the text has 10 to 14 characters.
  const std::uint32_t length = 10 + randombytes_uniform(5);
  std::string text;
  for (std::uint32_t i = 0; i < length; ++i) text += kAlphanumeric[randombytes_uniform(kAlphanumericCount)];
  return text;
}

// The country of the player's first backend location, stored once it is known.
void FetchCountryCode(engine::World& world, const std::string& playerId) {
  services::BackendClient* client = ClientOf(world);
  if (client == nullptr) return;
  client->GetProfile(playerId, {{},
                                [world = &world](const services::PlayerProfile& profile) {
                                  // The empty test must come first, as front() on an empty list is
                                  // undefined. A code that is not two letters, such as "USA", is
                                  // not stored either; the key stays absent and the next
                                  // successful login asks again.
                                  if (profile.locations.empty() ||
                                      AccountManager::FlagCode(profile.locations.front().countryCode) == "0") {
                                    engine::LogInfo("Country code not available");
                                    return;
                                  }
                                  const std::string& code = profile.locations.front().countryCode;
                                  engine::LogInfo("The player's country is: " + code);
                                  services::Storage::Of(*world).Prefs().SetString(kCountryCode, code);
                                },
                                [](const services::BackendError& error) { engine::LogError(error.Report()); }});
}

}  // namespace

bool AccountManager::CanRegisterAndLogin() { return Prefs().HasKey(kCups); }

services::BackendClient* AccountManager::Client() const { return ClientOf(GetWorld()); }

// False both when there is no client and when the client is logged out.
bool AccountManager::LoggedIn() const {
  const services::BackendClient* client = Client();
  return client != nullptr && client->IsLoggedIn();
}

// Ties an answer to this component. The callbacks passed in capture this, so they must go out with
// the component as owner.
template <class Result>
services::BackendAnswer<Result> AccountManager::Answer(std::function<void(const Result&)> onSuccess,
                                                       std::function<void(const services::BackendError&)> onError) {
  return services::BackendAnswer<Result>{engine::Ref<engine::Component>(this), std::move(onSuccess),
                                         std::move(onError)};
}

// Returns the code with its case unchanged, or "0" as the mark for no known country: "de" stays
// "de", while "USA", "D1" and an empty text give "0".
std::string AccountManager::FlagCode(const std::string& countryCode) {
  const bool letters = countryCode.size() == 2 && std::all_of(countryCode.begin(), countryCode.end(), [](char c) {
                         return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                       });
  return letters ? countryCode : "0";
}

void AccountManager::OnStart() {
  // The buttons take their logged-out state before anything can return early, so they are right
  // even without a client.
  AfterLoginSteps(false);
  services::BackendClient* client = Client();
  if (client == nullptr) {
    engine::LogError("PF: no backend client — account work skipped");
    return;
  }
  // Comes before the login or sign-up below, which are the first requests made from here.
  client->SetTitleId(BACKEND_TITLE_ID);
  // Emptied first so that rows are not listed twice. The order of the list matters: row i later
  // shows leaderboard entry i.
  lstLeader.clear();
  if (leaderboardPanel) {
    // The panel itself may be hidden until it is shown; its rows are the children set active.
    for (UILeaderboardItem* row : leaderboardPanel->GetComponentsInChildren<UILeaderboardItem>(true)) {
      if (row->GetObject().ActiveSelf()) lstLeader.emplace_back(row);
    }
  }
  // Only the presence of the key counts, not its value.
  if (Prefs().HasKey(kRegistered)) {
    EnsureLoggedIn();
  } else {
    engine::LogInfo("No registered player");
    if (CanRegisterAndLogin()) {
      ValidateNewAccountCreation();
    } else {
      engine::LogInfo("PF: skip sign-up — no 'Cups' key yet");
    }
  }
  if (inputName) inputName->SetCharacterLimit(NameCharacterLimit);
}

// The two lists are opposites: loginItems can be used while logged in, logoutItems while logged
// out. Empty slots are skipped.
void AccountManager::AfterLoginSteps(bool loggedIn) {
  for (const auto& button : loginItems) {
    if (button) button->SetInteractable(loggedIn);
  }
  for (const auto& button : logoutItems) {
    if (button) button->SetInteractable(!loggedIn);
  }
  if (leaderboardBtn) leaderboardBtn->GetObject().SetActive(loggedIn);
}

void AccountManager::ShowNameInField(const std::string& preference) {
  if (inputName) inputName->SetText(Prefs().GetString(preference));
}

// ---- Sign-up ---------------------------------------------------------------------------------------

void AccountManager::ValidateNewAccountCreation() {
  // Tested here as well as in OnStart, because a failed login also ends up here.
  if (!CanRegisterAndLogin()) {
    engine::LogInfo("PF: skip sign-up — no 'Cups' key yet");
    return;
  }
  // A second account for the install would orphan the first one's answer.
  SignUpInFlight& inFlight = signUpInFlight.Get(GetWorld());
  if (inFlight.asked) {
    engine::LogInfo("PF: sign-up already on its way — waiting for its answer");
    // The newest component replaces the one noted before, so the answer updates the one now in the
    // scene.
    inFlight.waiting = engine::Ref<AccountManager>(this);
    return;
  }
  // The id must be drawn before ContinueSignUp, which builds the email from it.
  GeneratePlayerName();
  GeneratePlayerID();
  ContinueSignUp();
}

void AccountManager::GeneratePlayerName() {
  // Gives a name such as PLAYER4821 and stores it before the backend has answered.
  Prefs().SetString(kPlayerName, "PLAYER" + std::to_string(GetWorld().GetRandom().Range(100, 9999)));
}

void AccountManager::GeneratePlayerID() {
  // Each draw starts over: a second sign-up in one visit must not grow the old id.
  playerID.clear();
  playerID += SecureRandomText();
}

void AccountManager::ContinueSignUp() {
  services::BackendClient* client = Client();
  // Returns before the sign-up is marked as asked; otherwise the mark would stay with no answer to
  // clear it.
  if (client == nullptr) return;
  const std::string email = playerID + "@" + AccountEmailDomain;
  // A second draw, unrelated to the id, so the email tells nothing about the password.
  const std::string password = SecureRandomText();
  // The callbacks hold the world and not this, since the component may be destroyed before they
  // run.
  engine::World* world = &GetWorld();
  // Marked before the request goes out. Set afterwards, it would overwrite the reset done by an
  // answer that came back within the call, and later sign-ups would wait for nothing.
  signUpInFlight.Get(*world) = {true, engine::Ref<AccountManager>(this)};
  // No owner: the answer counts even when the player has left the garage by then.
  client->Register(email, password,
                   services::BackendAnswer<services::RegisterResult>{
                       {},
                       [world, email, password](const services::RegisterResult& result) {
                         OnSignedUp(*world, result.playerId, email, password);
                       },
                       [world](const services::BackendError& error) {
                         // Frees the slot so that a later call can try again. Nothing of the
                         // failed account was stored, as the email and password are written only
                         // on success.
                         signUpInFlight.Get(*world) = {};
                         engine::LogError("PF: sign-up failed: " + error.Report());
                       }});
}

void AccountManager::OnSignedUp(engine::World& world, const std::string& playerId, const std::string& email,
                                const std::string& password) {
  // Copied before the next line clears it. It may be another component than the one that asked, or
  // none.
  const engine::Ref<AccountManager> garage = signUpInFlight.Get(world).waiting;
  signUpInFlight.Get(world) = {};
  engine::LogInfo("PF: signed up, player id " + playerId);
  services::Storage& storage = services::Storage::Of(world);
  // Until this point the password exists only in the callback. It is stored and flushed before any
  // further request, because without it the account cannot be entered again.
  storage.Protected().SetString(kEmail, email);
  storage.Protected().SetString(kPassword, password);
  storage.Prefs().SetInt(kRegistered, 1);
  storage.Prefs().SetString(kId, playerId);
  storage.Flush();
  services::BackendClient* client = ClientOf(world);
  if (client == nullptr) return;
  const std::string nickname = storage.Prefs().GetString(kUsername);
  // This request and the next do not wait for each other. If either fails it is only logged, and
  // the account stays registered.
  client->SetDisplayName(
      nickname, {{},
                 [](const services::DisplayNameResult&) { engine::LogInfo("Title Display name updated successfully"); },
                 [](const services::BackendError& error) {
                   engine::LogError(std::string("Title Display name updated error") + services::ToString(error.code));
                 }});
  client->SetUserData({{kNameData, nickname}}, services::UserDataPermission::Public,
                      {{},
                       [world = &world, garage](const services::BackendDone&) {
                         engine::LogInfo("Data updated successfull ");
                         services::Storage::Of(*world).Prefs().SetInt(kRegistered, 1);
                         // Tested again, as the component can go between the sign-up and this
                         // answer.
                         if (garage) garage->ShowNameInField(kUsername);
                       },
                       [](const services::BackendError& error) { engine::LogError("Data updated error " + error.message); }});
  // Registering logged the client in: the visit goes on as after a login.
  if (!storage.Prefs().HasKey(kCountryCode)) FetchCountryCode(world, playerId);
  if (garage) {
    garage->AfterLoginSteps(true);
    // With the client logged in, this only shows the leaderboard button and returns.
    garage->EnsureLoggedIn();
  }
}

// ---- Login -----------------------------------------------------------------------------------------

void AccountManager::EnsureLoggedIn() {
  if (!CanRegisterAndLogin()) {
    engine::LogInfo("PF: skip login — no 'Cups' key yet");
    return;
  }
  if (leaderboardBtn) leaderboardBtn->GetObject().SetActive(true);
  // One automatic login per component: the flag goes up before the request and a failure does not
  // lower it.
  if (LoggedIn() || _initLoginStarted) return;
  _initLoginStarted = true;
  // Type 0 is the email login and also the default when nothing is stored. Any other type ends
  // here without a request.
  if (Prefs().GetInt(kLoginType, 0) != 0) return;
  engine::LogInfo("EnsureLoggedIn → email mode");
  LoginWithEmail(true);
}

// Moves email and password from the plain preferences to the protected store, in the order write,
// flush, delete, so that a copy remains on disk if a step fails.
void AccountManager::MoveOldCredentials() {
  services::Preferences& prefs = Prefs();
  services::ProtectedStore& store = Protected();
  // Nothing to do if the store already has its own email, or if half of the plain pair is missing,
  // as one without the other cannot log in.
  if (store.HoldsOwnEntry(kEmail) || !prefs.HasKey(kEmail) || !prefs.HasKey(kPassword)) return;
  store.SetString(kEmail, prefs.GetString(kEmail));
  store.SetString(kPassword, prefs.GetString(kPassword));
  // The plain copies go only once the protected ones are on disk. The preferences' own delete:
  // the protected store's would take the new copies with them.
  if (!store.Flush()) {
    engine::LogError("PF: credentials could not be moved to the protected store; the old copies stay");
    return;
  }
  prefs.DeleteKey(kEmail);
  prefs.DeleteKey(kPassword);
  prefs.Save();
}

// With firstTime the stored credentials are used. Without it, or with none stored, email and
// password stay empty and the request goes out that way.
void AccountManager::LoginWithEmail(bool firstTime) {
  services::BackendClient* client = Client();
  if (client == nullptr) return;
  if (client->IsLoggedIn()) {
    AfterLoginSteps(true);
    return;
  }
  // Recorded before the request, so the next visit's EnsureLoggedIn takes the email path again.
  Prefs().SetInt(kLoginType, 0);
  Prefs().Save();
  std::string email;
  std::string password;
  if (firstTime) {
    // Must run before the lookup below, which then finds credentials that were in the plain
    // preferences until now.
    MoveOldCredentials();
    if (Protected().HasKey(kEmail)) {
      email = Protected().GetString(kEmail);
      password = Protected().GetString(kPassword);
      ShowNameInField(kPlayerName);
      engine::LogInfo("Login: " + email);
    }
  }
  // Worked out here so that the error callback needs only this flag and not the credentials.
  const bool withCredentials = !email.empty();
  client->Login(email, password,
                Answer<services::LoginResult>(
                    [this, email, password](const services::LoginResult& result) {
                      engine::LogInfo("PF: logged in, player id " + result.playerId);
                      Protected().SetString(kEmail, email);
                      Protected().SetString(kPassword, password);
                      // FillLeaderboard compares this id with each entry to mark the player's own
                      // row.
                      Prefs().SetString(kId, result.playerId);
                      Flush();
                      if (result.newlyCreated) {
                        engine::LogInfo("new account");
                        SendPlayerNameToAnalytics();
                      } else {
                        engine::LogInfo("existing account");
                      }
                      if (!Prefs().HasKey(kCountryCode)) GetCountryCode(result.playerId);
                      AfterLoginSteps(true);
                    },
                    [this, withCredentials](const services::BackendError& error) {
                      engine::LogError("Email or Password isn't correct " + error.message);
                      // Only a refused password means the account is lost; a passing fault keeps it for
                      // the next visit. Without stored credentials there is no account to keep.
                      const bool lost = error.code == services::BackendErrorCode::InvalidCredentials || !withCredentials;
                      // With a stored email, a network fault leaves everything as it is, while
                      // InvalidCredentials starts a sign-up. The old email, password and id remain
                      // until the new sign-up succeeds and overwrites them.
                      if (lost && Prefs().HasKey(kRegistered)) ValidateNewAccountCreation();
                    }));
}

void AccountManager::GetCountryCode(const std::string& playerId) { FetchCountryCode(GetWorld(), playerId); }

void AccountManager::SendPlayerNameToAnalytics() {
  // Reads the name from the preferences, so a new name must be stored before this is called.
  services::ProductAnalyticsClient::Current().ReportProfileAttribute("Player Name", Prefs().GetString(kPlayerName));
}

// ---- Name ------------------------------------------------------------------------------------------

void AccountManager::UpdateName(const std::string& name) {
  // Saving the same name again costs no request.
  if (Prefs().GetString(kPlayerName) == name) {
    engine::LogInfo("PF: display name unchanged — skip writes");
    return;
  }
  Prefs().SetString(kPlayerName, name);
  // Captures this and is copied into the callbacks below, all of which the component owns.
  auto hideLoader = [this] {
    if (loaderName) loaderName->SetActive(false);
  };
  services::BackendClient* client = Client();
  if (client == nullptr || !client->IsLoggedIn()) {
    engine::LogInfo("PF: not logged in — name saved locally, server update will be skipped");
    hideLoader();
    return;
  }
  // Shown only once a request is sure to go out. Each way the answers can end calls hideLoader,
  // and a new path must do so too or the loader stays up.
  if (loaderName) loaderName->SetActive(true);
  // The two writes are chained: the public user data gets the name only after the display name was
  // accepted, so a refused name does not reach it.
  client->SetDisplayName(
      name, Answer<services::DisplayNameResult>(
                [this, name, hideLoader](const services::DisplayNameResult&) {
                  engine::LogInfo("Title Display name updated successfully");
                  SendPlayerNameToAnalytics();
                  // Looked up again, because this runs later and the client may no longer be
                  // installed.
                  services::BackendClient* named = Client();
                  if (named == nullptr) return hideLoader();
                  named->SetUserData({{kNameData, name}}, services::UserDataPermission::Public,
                                     Answer<services::BackendDone>([hideLoader](const services::BackendDone&) { hideLoader(); },
                                                                   [hideLoader](const services::BackendError& error) {
                                                                     engine::LogError("Data updated error " + error.message);
                                                                     hideLoader();
                                                                   }));
                },
                [hideLoader](const services::BackendError& error) {
                  engine::LogError(std::string("Title Display name updated error") + services::ToString(error.code));
                  hideLoader();
                }));
}

// ---- Leaderboard -----------------------------------------------------------------------------------

void AccountManager::ShowLeaderboard() {
  if (!CanRegisterAndLogin()) {
    engine::LogInfo("PF: skip leaderboard — no 'Cups' key yet");
    return;
  }
  services::BackendClient* client = Client();
  // Without a login the panel is not opened at all.
  if (client == nullptr || !client->IsLoggedIn()) return;
  if (leaderboardPanel) leaderboardPanel->SetActive(true);
  if (loadingLeaderboard) loadingLeaderboard->SetActive(true);
  services::LeaderboardQuery query;
  query.statistic = LeaderboardStatistic;
  // Positions count from zero, so this asks for the top of the board.
  query.startPosition = 0;
  query.maxResults = LeaderboardSize;
  client->GetLeaderboard(query, Answer<std::vector<services::LeaderboardEntry>>(
                                    [this](const std::vector<services::LeaderboardEntry>& entries) {
                                      FillLeaderboard(entries);
                                    },
                                    // The indicator stays: the panel never got its rows.
                                    [](const services::BackendError& error) { engine::LogError(error.message); }));
}

void AccountManager::FillLeaderboard(const std::vector<services::LeaderboardEntry>& entries) {
  leaderboardItems.Get(GetWorld()) = entries;
  engine::LogInfo(fmt::format(" Leaderboard count {}", entries.size()));
  const std::string ownId = Prefs().GetString(kId);
  // Runs over the rows, not the entries. With 5 rows and 3 entries, the last two rows become
  // placeholders; with more entries than rows, the surplus is not shown.
  for (std::size_t i = 0; i < lstLeader.size(); ++i) {
    UILeaderboardItem* row = lstLeader[i].Get();
    // A row may have been destroyed since OnStart listed it. Skipping it leaves the other rows
    // matched to their entries.
    if (row == nullptr) continue;
    if (i < entries.size()) {
      const services::LeaderboardEntry& entry = entries[i];
      const std::string country =
          entry.profile.locations.empty() ? "0" : FlagCode(entry.profile.locations.front().countryCode);
      // Position 0 is shown as rank 1, and an entry without a display name as "Player".
      row->AssignValues(country, entry.position + 1, entry.displayName.empty() ? "Player" : entry.displayName,
                        std::to_string(entry.statValue), "", entry.playerId == ownId);
    } else {
      // A placeholder takes its rank from its place in the list: index 3 shows rank 4, with score
      // 0.
      row->AssignValues("0", static_cast<int>(i) + 1, "Player", "0", "", false);
      // Comes after AssignValues so that the default picture is the last one set.
      if (row->countryFlag) row->countryFlag->SetSprite(defaultAvatar);
    }
  }
  if (loadingLeaderboard) loadingLeaderboard->SetActive(false);
}

}  // namespace game
