/*
 * Keeps the handlers that components register by method name, and finds the components that share
 * the object's stream. RPC hands a call to the world's room client, which enters Run on a view
 * that is to execute it.
 */
#include "services/realtime/network_view.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/realtime/room_client.h"

namespace services {

void NetworkView::AddRemoteCall(engine::Component& receiver, const std::string& method, RemoteCall call) {
  calls_[method].push_back({engine::Ref<engine::Component>(receiver), std::move(call)});
}

bool NetworkView::RPC(const std::string& method, RpcTarget target, const RoomArray& args) {
  if (!RoomClient::IsInstalled(GetWorld())) return false;
  return RoomClient::Of(GetWorld()).RemoteCall(*this, method, target, args);
}

bool NetworkView::Run(const std::string& method, const RoomArray& args, const RemoteCallInfo& info) {
  const auto found = calls_.find(method);
  if (found == calls_.end()) return false;
  // Handlers whose component is gone are swept here, so a method with none left counts as
  // unanswered.
  std::erase_if(found->second, [](const Handler& handler) { return !handler.receiver; });
  if (found->second.empty()) return false;
  // Walks a copy because a handler may register another one; the check repeats since a handler may
  // also destroy a later receiver.
  for (const Handler& handler : std::vector(found->second)) {
    if (handler.receiver) handler.call(args, info);
  }
  return true;
}

std::vector<StreamObserver*> NetworkView::Observers() const {
  std::vector<StreamObserver*> observers;
  for (const auto& component : GetObject().Components()) {
    // Enabled or not: both ends must walk the same list for the items to line up.
    if (component->IsDestroying()) continue;
    if (auto* observer = dynamic_cast<StreamObserver*>(component.get())) observers.push_back(observer);
  }
  return observers;
}

void NetworkView::OnDestroy() {
  if (RoomClient::IsInstalled(GetWorld())) RoomClient::Of(GetWorld()).ViewGone(*this);
}

}  // namespace services
