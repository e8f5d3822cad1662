#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world_local.h"
#include "services/backend/backend_types.h"

namespace engine {
class Object;
namespace ui {
class Button;
class InputField;
}  // namespace ui
}  // namespace engine
namespace services {
class BackendClient;
}

namespace game {

class UILeaderboardItem;

// The install's backend account, in the garage. Nothing happens before the player owns a cup
// rating ("Cups"). Without "Registered" the visit signs up a new account from a random id and
// password; with it, the visit logs in once. Either way the display name follows the nickname,
// the country is fetched once and the leaderboard button shows while logged in.
// States per visit: idle → (sign-up →) login → logged in; a login refused as InvalidCredentials
// signs the install up again, any other error waits for the next visit. A sign-up belongs to the
// install, not the visit: one at a time, and its answer is kept wherever the player is by then; the
// garage open at that moment, if any, goes on from it.
class AccountManager : public engine::Component {
 public:
  static constexpr const char* LeaderboardStatistic = "rating_cups";
  static constexpr int LeaderboardSize = 50;
  static constexpr int NameCharacterLimit = 12;

  // Deployment configuration; the builder sets both.
  std::string BACKEND_TITLE_ID;
  std::string AccountEmailDomain;

  // Set with the scene.
  engine::Ref<engine::ui::InputField> inputName;
  std::vector<engine::Ref<engine::ui::Button>> loginItems;
  std::vector<engine::Ref<engine::ui::Button>> logoutItems;
  engine::Ref<engine::ui::Button> leaderboardBtn;
  engine::Ref<engine::Object> leaderboardPanel;
  engine::Ref<engine::Object> loadingLeaderboard;
  engine::Ref<engine::Object> loaderName;
  std::string defaultAvatar;

  // Found at the first frame: the rows among the panel's active children.
  std::vector<engine::Ref<UILeaderboardItem>> lstLeader;
  std::string playerID;
  bool _initLoginStarted = false;

  // The entries of the last leaderboard answer.
  static inline const engine::WorldLocal<std::vector<services::LeaderboardEntry>> leaderboardItems;

  [[nodiscard]] static bool CanRegisterAndLogin();
  void EnsureLoggedIn();
  void LoginWithEmail(bool firstTime);
  void ValidateNewAccountCreation();
  void ContinueSignUp();
  void GetCountryCode(const std::string& playerId);
  void AfterLoginSteps(bool loggedIn);
  void UpdateName(const std::string& name);
  void ShowLeaderboard();
  static void SendPlayerNameToAnalytics();

  // Two ASCII letters, else "0": the code names a picture.
  [[nodiscard]] static std::string FlagCode(const std::string& countryCode);

 protected:
  void OnStart() override;

 private:
  // The install's sign-up while its answer is on the way, and the garage to go on from it.
  struct SignUpInFlight {
    bool asked = false;
    engine::Ref<AccountManager> waiting;
  };
  static inline const engine::WorldLocal<SignUpInFlight> signUpInFlight;

  [[nodiscard]] services::BackendClient* Client() const;
  [[nodiscard]] bool LoggedIn() const;
  void GeneratePlayerName();
  void GeneratePlayerID();
  // Older installs kept the credentials in the plain preferences; they move to the protected store.
  void MoveOldCredentials();
  void ShowNameInField(const std::string& preference);
  static void OnSignedUp(engine::World& world, const std::string& playerId, const std::string& email,
                         const std::string& password);
  void FillLeaderboard(const std::vector<services::LeaderboardEntry>& entries);
  template <class Result>
  services::BackendAnswer<Result> Answer(std::function<void(const Result&)> onSuccess,
                                         std::function<void(const services::BackendError&)> onError);
};

}  // namespace game
