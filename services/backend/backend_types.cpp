/*
 * Gives operations and error codes their text names and finds them again by name. ToString holds
 * the names; the parsers walk the arrays in the header and compare with it, so a new enumerator
 * needs both a case here and an array entry there.
 */
#include "services/backend/backend_types.h"

namespace services {

const char* ToString(BackendOperation operation) {
  // Without a default, a compiler that checks enum switches can point out a missing case; "?" is
  // left for values outside the enum.
  switch (operation) {
    case BackendOperation::Register: return "Register";
    case BackendOperation::Login: return "Login";
    case BackendOperation::SetDisplayName: return "SetDisplayName";
    case BackendOperation::SetUserData: return "SetUserData";
    case BackendOperation::GetProfile: return "GetProfile";
    case BackendOperation::GetLeaderboard: return "GetLeaderboard";
    case BackendOperation::UpdateStatistic: return "UpdateStatistic";
  }
  return "?";
}

const char* ToString(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::InvalidCredentials: return "InvalidCredentials";
    case BackendErrorCode::EmailAddressNotAvailable: return "EmailAddressNotAvailable";
    case BackendErrorCode::NotLoggedIn: return "NotLoggedIn";
    case BackendErrorCode::InvalidParams: return "InvalidParams";
    case BackendErrorCode::ServiceUnavailable: return "ServiceUnavailable";
  }
  return "?";
}

std::optional<BackendOperation> ParseBackendOperation(const std::string& name) {
  for (const BackendOperation operation : kBackendOperations) {
    // The match is exact: "Login" is found, "login" is not.
    if (name == ToString(operation)) return operation;
  }
  return std::nullopt;
}

std::optional<BackendErrorCode> ParseBackendErrorCode(const std::string& name) {
  for (const BackendErrorCode code : kBackendErrorCodes) {
    if (name == ToString(code)) return code;
  }
  return std::nullopt;
}

std::string BackendError::Report() const {
  // With a message this gives "NotLoggedIn: not logged in", without one just "NotLoggedIn".
  return message.empty() ? ToString(code) : std::string(ToString(code)) + ": " + message;
}

}  // namespace services
