/*
 * Turns each call into a queued request that is carried out later, inside the world's frame. The
 * public methods wrap their arguments in a lambda and pass it to Ask, which records the request
 * and adds it to pending_; OnServiceNotices runs the entries that are due. Login state is just
 * playerId_: a successful Register or Login sets it, and requests that need a login read it when
 * they run, not when they are asked.
 */
#include "services/backend/local_backend_client.h"

#include <fmt/format.h>

#include "engine/core/world.h"

namespace services {

namespace {

// Slack for frames that add up to a delay in floating point.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

// The client settings are copied from the service's options, so later changes through Settings()
// affect this client alone.
LocalBackendClient::LocalBackendClient(engine::World& world, LocalBackendService& service)
    : world_(world), service_(&service), settings_(service.GetOptions().clients) {
  service.Attach(*this);
  hook_ = world.AddFrameHook(engine::FramePhase::ServiceNotices, [this] { OnServiceNotices(); });
}

// The hook captures this and must go before the object does. service_ is already null if the
// service was destroyed first, so either may outlive the other.
LocalBackendClient::~LocalBackendClient() {
  world_.RemoveFrameHook(hook_);
  if (service_ != nullptr) service_->Detach(*this);
}

LocalBackendClient& LocalBackendClient::Install(engine::World& world, LocalBackendService& service) {
  auto client = std::make_unique<LocalBackendClient>(world, service);
  // Taken before the pointer is moved away; the object itself stays where it is.
  LocalBackendClient& installed = *client;
  BackendClient::Install(world, std::move(client));
  return installed;
}

// The delay is fixed when the request is asked, but set failures, login and service are looked up
// when it is due. So Login followed at once by SetDisplayName works: both wait equally long, and
// the login is carried out first.
template <class Result>
void LocalBackendClient::Ask(BackendOperation operation, std::string detail, bool needsLogin,
                             BackendAnswer<Result> answer,
                             std::function<BackendReply<Result>(LocalBackendService&)> carry) {
  const double now = world_.GetClock().RealTime();
  // An index, not a reference, because later requests may make the vector reallocate.
  const std::size_t record = requests_.size();
  requests_.push_back({now, operation, std::move(detail), std::nullopt});
  // Remembered now, since later an owner that has gone looks the same as none given.
  const bool owned = answer.owner.Get() != nullptr;
  pending_.push_back({now + settings_.answerDelay, [this, operation, needsLogin, record, owned,
                                                    answer = std::move(answer), carry = std::move(carry)] {
                        BackendReply<Result> reply = [&]() -> BackendReply<Result> {
                          // Checked first, so a set failure wins over a missing login or service,
                          // and the service is not touched.
                          if (const auto failure = settings_.failures.find(operation); failure != settings_.failures.end()) {
                            return BackendError{failure->second, "set to fail for this client"};
                          }
                          if (needsLogin && !IsLoggedIn()) return BackendError{BackendErrorCode::NotLoggedIn, "not logged in"};
                          if (service_ == nullptr) return BackendError{BackendErrorCode::ServiceUnavailable, "no backend service"};
                          return carry(*service_);
                        }();
                        const auto* error = std::get_if<BackendError>(&reply);
                        // Recorded before the callbacks run and even when the owner is gone, since
                        // the request was carried out all the same.
                        requests_[record].answer = error != nullptr ? ToString(error->code) : "ok";
                        if (owned && !answer.owner) return;
                        if (error != nullptr) {
                          if (answer.onError) answer.onError(*error);
                        } else if (answer.onSuccess) {
                          answer.onSuccess(std::get<Result>(reply));
                        }
                      }});
}

void LocalBackendClient::OnServiceNotices() {
  // Only what was asked before this phase: a request made by an answer waits for the next frame.
  const double now = world_.GetClock().RealTime();
  std::vector<Pending> due;
  std::vector<Pending> waiting;
  // Both lists keep the order of asking, so requests due together are carried out in that order.
  for (Pending& pending : pending_) (pending.due <= now + kTimeEpsilon ? due : waiting).push_back(std::move(pending));
  // pending_ is settled before any answer runs, because an answer may ask again and add to it.
  pending_ = std::move(waiting);
  for (Pending& pending : due) pending.answer();
}

void LocalBackendClient::Register(const std::string& email, const std::string& password,
                                  BackendAnswer<RegisterResult> answer) {
  // The recorded detail holds the e-mail but not the password.
  Ask<RegisterResult>(BackendOperation::Register, "email=" + email, false, std::move(answer),
                      [this, email, password](LocalBackendService& service) {
                        auto reply = service.Register(world_, titleId_, email, password, settings_.loginCountry);
                        // Registering also logs in; after an error the previous login, if any,
                        // stays.
                        if (const auto* result = std::get_if<RegisterResult>(&reply)) playerId_ = result->playerId;
                        return reply;
                      });
}

void LocalBackendClient::Login(const std::string& email, const std::string& password,
                               BackendAnswer<LoginResult> answer) {
  Ask<LoginResult>(BackendOperation::Login, "email=" + email, false, std::move(answer),
                   [this, email, password](LocalBackendService& service) {
                     auto reply = service.Login(world_, titleId_, email, password, settings_.loginCountry);
                     // A failed login likewise leaves the earlier player logged in.
                     if (const auto* result = std::get_if<LoginResult>(&reply)) playerId_ = result->playerId;
                     return reply;
                   });
}

void LocalBackendClient::SetDisplayName(const std::string& displayName, BackendAnswer<DisplayNameResult> answer) {
  Ask<DisplayNameResult>(BackendOperation::SetDisplayName, "name=" + displayName, true, std::move(answer),
                         [this, displayName](LocalBackendService& service) {
                           // playerId_ is read when this runs, so the name goes to whoever is
                           // logged in by then.
                           return service.SetDisplayName(world_, playerId_, displayName);
                         });
}

void LocalBackendClient::SetUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                                     BackendAnswer<BackendDone> answer) {
  std::string detail;
  // The map is sorted by key, so a=1 and b=2 made public are recorded as "a=1 b=2 (public)".
  for (const auto& [key, value] : data) detail += (detail.empty() ? "" : " ") + key + "=" + value;
  if (permission == UserDataPermission::Public) detail += " (public)";
  Ask<BackendDone>(BackendOperation::SetUserData, std::move(detail), true, std::move(answer),
                   [this, data, permission](LocalBackendService& service) {
                     return service.SetUserData(world_, playerId_, data, permission);
                   });
}

void LocalBackendClient::GetProfile(const std::string& playerId, BackendAnswer<PlayerProfile> answer) {
  Ask<PlayerProfile>(BackendOperation::GetProfile, "player=" + playerId, true, std::move(answer),
                     [this, playerId](LocalBackendService& service) { return service.GetProfile(world_, playerId); });
}

void LocalBackendClient::GetLeaderboard(const LeaderboardQuery& query,
                                        BackendAnswer<std::vector<LeaderboardEntry>> answer) {
  Ask<std::vector<LeaderboardEntry>>(
      BackendOperation::GetLeaderboard,
      fmt::format("statistic={} start={} max={}", query.statistic, query.startPosition, query.maxResults), true,
      std::move(answer),
      [this, query](LocalBackendService& service) { return service.GetLeaderboard(world_, titleId_, query); });
}

void LocalBackendClient::UpdateStatistic(const std::string& statistic, int value, BackendAnswer<BackendDone> answer) {
  Ask<BackendDone>(BackendOperation::UpdateStatistic, fmt::format("{}={}", statistic, value), true, std::move(answer),
                   [this, statistic, value](LocalBackendService& service) {
                     return service.UpdateStatistic(world_, playerId_, statistic, value);
                   });
}

}  // namespace services
