#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/backend_client.h"
#include "services/backend/local_backend_service.h"

namespace engine {
class World;
}

namespace services {

// One request as the client heard it, for the harness to show.
struct BackendRequestRecord {
  double time = 0;  // the world's real time when asked
  BackendOperation operation = BackendOperation::Login;
  std::string detail;  // what was asked; passwords are left out
  std::optional<std::string> answer;  // "ok" or the error's code once answered
};

// One world's client of the in-process backend. A request is carried out on the shared file when
// its answer is due (after the settable delay, in the world's service-notice phase) and answered
// there at once; a failure set for its operation answers instead, changing nothing. The login
// state is the client's own.
class LocalBackendClient final : public BackendClient {
 public:
  LocalBackendClient(engine::World& world, LocalBackendService& service);
  ~LocalBackendClient() override;

  // Gives a world its client of the process's service.
  static LocalBackendClient& Install(engine::World& world, LocalBackendService& service);

  [[nodiscard]] BackendClientSettings& Settings() { return settings_; }
  [[nodiscard]] const std::vector<BackendRequestRecord>& Requests() const { return requests_; }
  [[nodiscard]] std::size_t PendingCount() const { return pending_.size(); }
  [[nodiscard]] LocalBackendService* Service() const { return service_; }

  void SetTitleId(std::string titleId) override { titleId_ = std::move(titleId); }
  [[nodiscard]] const std::string& TitleId() const override { return titleId_; }
  [[nodiscard]] bool IsLoggedIn() const override { return !playerId_.empty(); }
  [[nodiscard]] const std::string& PlayerId() const override { return playerId_; }

  void Register(const std::string& email, const std::string& password, BackendAnswer<RegisterResult> answer) override;
  void Login(const std::string& email, const std::string& password, BackendAnswer<LoginResult> answer) override;
  void SetDisplayName(const std::string& displayName, BackendAnswer<DisplayNameResult> answer) override;
  void SetUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                   BackendAnswer<BackendDone> answer) override;
  void GetProfile(const std::string& playerId, BackendAnswer<PlayerProfile> answer) override;
  void GetLeaderboard(const LeaderboardQuery& query, BackendAnswer<std::vector<LeaderboardEntry>> answer) override;
  void UpdateStatistic(const std::string& statistic, int value, BackendAnswer<BackendDone> answer) override;

 private:
  friend class LocalBackendService;

  struct Pending {
    double due = 0;
    std::function<void()> answer;
  };

  // Queues a request; at its time, carry runs it on the service (unless a failure is set or, for
  // one that needs it, there is no login) and the answer goes out.
  template <class Result>
  void Ask(BackendOperation operation, std::string detail, bool needsLogin, BackendAnswer<Result> answer,
           std::function<BackendReply<Result>(LocalBackendService&)> carry);
  void OnServiceNotices();

  engine::World& world_;
  LocalBackendService* service_;  // none once the service is gone
  int hook_ = 0;
  BackendClientSettings settings_;
  std::string titleId_;
  std::string playerId_;
  std::vector<BackendRequestRecord> requests_;
  std::vector<Pending> pending_;
};

}  // namespace services
