/*
 * Wraps each request in a closure that copies its arguments and hands it to Up on the wrapped
 * client's own link, where it is given the service and that link to act on. The client's state,
 * room and views are neither consulted nor changed here, so a caller must not expect the client's
 * own copy to show the effect.
 */
#include "services/realtime/raw_room_requests.h"

#include <utility>

#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"

namespace services {

// Does nothing once the client's service_ is null. The closure holds the service pointer and the
// moved request but no reference to this object, so a RawRoomRequests may be a short-lived
// temporary.
template <class Request>
void RawRoomRequests::Send(bool reliable, Request request) const {
  LocalRoomService* service = client_.service_;
  if (service == nullptr) return;
  service->Up(client_.link_, reliable, [service, request = std::move(request)](LocalRoomService::Link& link) {
    request(*service, link);
  });
}

void RawRoomRequests::RaiseEvent(std::uint8_t code, const RoomValue& content, const RaiseEventOptions& options,
                                 bool reliable) const {
  // The flag goes two ways: to Up for the trip to the service, and to HandleEvent with the event
  // itself.
  Send(reliable, [code, content, options, reliable](LocalRoomService& service, LocalRoomService::Link& link) {
    service.HandleEvent(link, code, content, options, reliable);
  });
}

void RawRoomRequests::SetRoomProperties(const RoomTable& properties, const std::optional<RoomTable>& expected) const {
  Send(true, [properties, expected](LocalRoomService& service, LocalRoomService::Link& link) {
    service.HandleRoomProperties(link, properties, expected);
  });
}

void RawRoomRequests::SetPlayerProperties(int actor, const RoomTable& properties) const {
  Send(true, [actor, properties](LocalRoomService& service, LocalRoomService::Link& link) {
    service.HandlePlayerProperties(link, actor, properties);
  });
}

void RawRoomRequests::Destroy(int viewId) const {
  Send(true, [viewId](LocalRoomService& service, LocalRoomService::Link& link) {
    service.HandleDestroy(link, viewId);
  });
}

void RawRoomRequests::Instantiate(const std::string& path, int viewId) const {
  // The record carries a default position, no rotation (the quaternion's w comes first) and group
  // 0. Unlike RoomClient::Instantiate, no object is spawned here first.
  Send(true, [view = LocalRoomService::ViewRecord{path, {}, glm::quat(1, 0, 0, 0), viewId, 0}](
                 LocalRoomService& service, LocalRoomService::Link& link) { service.HandleInstantiate(link, view); });
}

void RawRoomRequests::RemoteCall(int viewId, const std::string& method, const RoomArray& args, int targetActor,
                                 std::optional<std::int32_t> sent) const {
  // Taken now rather than inside the closure, so the stamp is the time of the call and not of its
  // handling.
  const std::int32_t stamp = sent.value_or(client_.ServerTimestamp());
  Send(true, [viewId, method, args, targetActor, stamp](LocalRoomService& service, LocalRoomService::Link& link) {
    // Target 3 gives (3, false), one player alone; target 0 gives (0, true), the form
    // RoomClient::RemoteCall uses when it names no owner.
    service.HandleRemoteCall(link, viewId, targetActor, targetActor == 0, method, args, stamp);
  });
}

}  // namespace services
