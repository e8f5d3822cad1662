#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/backend/backend_types.h"

namespace engine {
class World;
}

namespace services {

// One world's client of the game backend: accounts, display names, user data, profiles,
// statistics and their leaderboards. Every call answers later, in the world's service-notice
// phase, with a result or an error; a call that needs a login answers NotLoggedIn without one.
// Registering logs the client in.
class BackendClient {
 public:
  BackendClient() = default;
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;
  virtual ~BackendClient() = default;

  // Accounts belong to a title; calls without one are refused as InvalidParams.
  virtual void SetTitleId(std::string titleId) = 0;
  [[nodiscard]] virtual const std::string& TitleId() const = 0;
  [[nodiscard]] virtual bool IsLoggedIn() const = 0;
  // Empty until a login.
  [[nodiscard]] virtual const std::string& PlayerId() const = 0;

  virtual void Register(const std::string& email, const std::string& password, BackendAnswer<RegisterResult> answer) = 0;
  virtual void Login(const std::string& email, const std::string& password, BackendAnswer<LoginResult> answer) = 0;
  virtual void SetDisplayName(const std::string& displayName, BackendAnswer<DisplayNameResult> answer) = 0;
  virtual void SetUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                           BackendAnswer<BackendDone> answer) = 0;
  virtual void GetProfile(const std::string& playerId, BackendAnswer<PlayerProfile> answer) = 0;
  // Players holding the statistic, highest value first; of equal values, the earlier post first.
  virtual void GetLeaderboard(const LeaderboardQuery& query, BackendAnswer<std::vector<LeaderboardEntry>> answer) = 0;
  virtual void UpdateStatistic(const std::string& statistic, int value, BackendAnswer<BackendDone> answer) = 0;

  // Gives a world its client; the world owns it from then on.
  static BackendClient& Install(engine::World& world, std::unique_ptr<BackendClient> client);
  [[nodiscard]] static bool IsInstalled(engine::World& world);
  static BackendClient& Of(engine::World& world);
  static BackendClient& Current();
};

}  // namespace services
