#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Component;
}

namespace services {

// The backend's operations, as requests are recorded and failures are set.
enum class BackendOperation {
  Register,
  Login,
  SetDisplayName,
  SetUserData,
  GetProfile,
  GetLeaderboard,
  UpdateStatistic,
};
inline constexpr BackendOperation kBackendOperations[] = {
    BackendOperation::Register,       BackendOperation::Login,      BackendOperation::SetDisplayName,
    BackendOperation::SetUserData,    BackendOperation::GetProfile, BackendOperation::GetLeaderboard,
    BackendOperation::UpdateStatistic,
};

enum class BackendErrorCode {
  InvalidCredentials,        // no account with that e-mail, or another password
  EmailAddressNotAvailable,  // an account has that e-mail already
  NotLoggedIn,
  InvalidParams,             // an empty or over-long text, a page out of range, an unknown player
  ServiceUnavailable,
};
inline constexpr BackendErrorCode kBackendErrorCodes[] = {
    BackendErrorCode::InvalidCredentials, BackendErrorCode::EmailAddressNotAvailable, BackendErrorCode::NotLoggedIn,
    BackendErrorCode::InvalidParams,      BackendErrorCode::ServiceUnavailable,
};

[[nodiscard]] const char* ToString(BackendOperation operation);
[[nodiscard]] const char* ToString(BackendErrorCode code);
[[nodiscard]] std::optional<BackendOperation> ParseBackendOperation(const std::string& name);
[[nodiscard]] std::optional<BackendErrorCode> ParseBackendErrorCode(const std::string& name);

struct BackendError {
  BackendErrorCode code = BackendErrorCode::ServiceUnavailable;
  std::string message;

  // The code's name and the message, as a log line carries them.
  [[nodiscard]] std::string Report() const;
};

struct RegisterResult {
  std::string playerId;
};

struct LoginResult {
  std::string playerId;
  bool newlyCreated = false;  // the account's first login
};

struct DisplayNameResult {
  std::string displayName;
};

// An answer that carries nothing but its success.
struct BackendDone {};

enum class UserDataPermission { Private, Public };

struct PlayerLocation {
  std::string countryCode;
};

struct PlayerProfile {
  std::string playerId;
  std::string displayName;  // empty until set
  std::string avatarUrl;    // the stand-in has no pictures: always empty
  std::vector<PlayerLocation> locations;  // where its logins came from, the first first
};

struct LeaderboardQuery {
  std::string statistic;
  int startPosition = 0;
  int maxResults = 10;
};

struct LeaderboardEntry {
  int position = 0;  // 0-based
  std::string playerId;
  std::string displayName;
  int statValue = 0;
  PlayerProfile profile;
};

// Where an answer goes. It comes in the world's service-notice phase, to onSuccess or onError (either
// may be empty). With an owner, it is dropped once the owner is gone; the request was still made.
template <class Result>
struct BackendAnswer {
  engine::Ref<engine::Component> owner;
  std::function<void(const Result&)> onSuccess;
  std::function<void(const BackendError&)> onError;
};

}  // namespace services
