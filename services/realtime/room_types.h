#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/realtime/room_value.h"

namespace services {

// Where a client stands with the room service.
enum class ClientState {
  Disconnected,
  ConnectingToMasterServer,
  ConnectedToMasterServer,
  JoiningLobby,
  JoinedLobby,
  Joining,  // creating or joining a room
  Joined,
  Leaving,
  Disconnecting,
};
[[nodiscard]] const char* ToString(ClientState state);

enum class DisconnectCause {
  None,
  DisconnectByClientLogic,  // the client asked for it
  Unreachable,              // the device has no network
  InvalidAppId,
  ClientTimeout,            // not heard of for too long: dropped by the service
  ClosedByMaster,           // the room's master closed this connection
};
[[nodiscard]] const char* ToString(DisconnectCause cause);

// Refusals of a create or join, with the service's codes.
struct RoomError {
  static constexpr int kRoomDoesNotExist = 32758;
  static constexpr int kRoomClosed = 32764;
  static constexpr int kRoomFull = 32765;
  static constexpr int kRoomNameTaken = 32766;
};

struct RoomOptions {
  int maxPlayers = 0;  // 0: no limit
  bool isVisible = true;
  bool isOpen = true;
  bool cleanupCacheOnLeave = true;
  int emptyRoomTtlMs = 0;
  std::vector<std::string> customRoomPropertiesForLobby;
  RoomTable customRoomProperties;
};

// One room of a lobby's list, as the list notices carry it.
struct RoomInfo {
  std::string name;
  bool isVisible = true;
  bool isOpen = true;
  bool removedFromList = false;
  int playerCount = 0;
  int maxPlayers = 0;
  RoomTable customProperties;  // the lobby-listed ones only

  bool operator==(const RoomInfo&) const = default;
};

struct RoomPlayer {
  int actorNumber = 0;
  std::string nickName;
  RoomTable customProperties;
  bool isMasterClient = false;
  bool isLocal = false;
};

enum class ReceiverGroup { Others, All, MasterClient };
enum class EventCaching { DoNotCache, AddToRoomCache, RemoveFromRoomCache };

struct RaiseEventOptions {
  ReceiverGroup receivers = ReceiverGroup::Others;
  EventCaching caching = EventCaching::DoNotCache;
};

enum class RpcTarget { All, Others, Owner };

struct RemoteCallInfo {
  int sender = 0;
  std::int32_t sentServerTimestamp = 0;
};

// Harness setting of one client's link: one-way latency with up to `jitterMs` more, and the share
// of its unreliable traffic that is lost (both ways). Reliable traffic is late, never lost.
struct NetworkConditions {
  int latencyMs = 0;
  int jitterMs = 0;
  double lossPercent = 0;
};
// One "latency=MS", "jitter=MS" or "loss=PERCENT"; false (and why) leaves the conditions as they were.
bool ApplyNetworkSetting(NetworkConditions& conditions, const std::string& key, const std::string& value,
                         std::string* error);

// The signed 32-bit millisecond clock wraps; differences of its readings are taken the same way.
[[nodiscard]] std::int32_t TimestampDifference(std::int32_t later, std::int32_t earlier);
[[nodiscard]] std::int32_t WrapTimestamp(std::int64_t milliseconds);

}  // namespace services
