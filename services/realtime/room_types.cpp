/*
 * Turns client states and disconnect causes into text, applies one textual link setting to a set
 * of conditions, and does the arithmetic of a 32-bit millisecond clock. The functions keep no
 * state; the conditions and error text they change belong to the caller.
 */
#include "services/realtime/room_types.h"

#include "engine/core/parse_number.h"

namespace services {

const char* ToString(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::ConnectingToMasterServer: return "ConnectingToMasterServer";
    case ClientState::ConnectedToMasterServer: return "ConnectedToMasterServer";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  return "?";
}

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "none";
    case DisconnectCause::DisconnectByClientLogic: return "client";
    case DisconnectCause::Unreachable: return "unreachable";
    case DisconnectCause::InvalidAppId: return "invalid app id";
    case DisconnectCause::ClientTimeout: return "timeout";
    case DisconnectCause::ClosedByMaster: return "closed by master";
  }
  return "?";
}

bool ApplyNetworkSetting(NetworkConditions& conditions, const std::string& key, const std::string& value,
                         std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (key == "latency" || key == "jitter") {
    const auto ms = engine::ParseNumber<int>(value);
    // A refusal returns before the assignment below, so a bad value leaves the earlier setting in
    // force.
    if (!ms || *ms < 0 || *ms > 10000) return fail("not a number of milliseconds (0 to 10000): " + value);
    (key == "latency" ? conditions.latencyMs : conditions.jitterMs) = *ms;
    return true;
  }
  if (key == "loss") {
    const auto percent = engine::ParseNumber<double>(value);
    if (!percent || *percent < 0 || *percent > 100) return fail("not a percentage (0 to 100): " + value);
    conditions.lossPercent = *percent;
    return true;
  }
  return fail("unknown key '" + key + "' (latency, jitter, loss)");
}

// Subtracts as unsigned because signed overflow is undefined while unsigned wraps: from 2147483647
// to -2147483648 gives 1, not a huge negative gap. The sign is meaningful only for readings less
// than 2^31 ms, about 24 days, apart.
std::int32_t TimestampDifference(std::int32_t later, std::int32_t earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

std::int32_t WrapTimestamp(std::int64_t milliseconds) {
  // Keeps the low 32 bits: 2147483648 becomes -2147483648, and 4294967296 becomes 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds)));
}

}  // namespace services
