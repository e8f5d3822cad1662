#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/realtime/room_types.h"

namespace services {

class RoomClient;

// Harness tool, not a game feature: one client's requests sent as a phone running modified code
// would send them, past every check the client makes of its own calls. The service still judges
// them, and every other client still checks what reaches it.
class RawRoomRequests {
 public:
  explicit RawRoomRequests(RoomClient& client) : client_(client) {}

  void RaiseEvent(std::uint8_t code, const RoomValue& content, const RaiseEventOptions& options,
                  bool reliable = true) const;
  void SetRoomProperties(const RoomTable& properties, const std::optional<RoomTable>& expected = std::nullopt) const;
  // The properties of player `actor`, another player's as well.
  void SetPlayerProperties(int actor, const RoomTable& properties) const;
  void Destroy(int viewId) const;
  // A networked object under any view id, another player's range or one in use among them.
  void Instantiate(const std::string& path, int viewId) const;
  // To player `targetActor` alone, or with 0 to every other player; stamped `sent`, or now.
  void RemoteCall(int viewId, const std::string& method, const RoomArray& args, int targetActor = 0,
                  std::optional<std::int32_t> sent = std::nullopt) const;

 private:
  // Up to the service in order with the client's own calls.
  template <class Request>
  void Send(bool reliable, Request request) const;

  RoomClient& client_;
};

}  // namespace services
