/*
 * Carries tow attachments across a room as remote calls on the truck's network view, naming the
 * car by its view id. Only the client that owns the view sends; on arrival the handlers check
 * sender and arguments, then add or remove the joint locally. Anchor, break limits and the search
 * for an existing joint come from the linked TowPlatform, so joints made here match those it makes
 * itself.
 */
#include "game/online/world/tow_platform_sync.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/online/net/room_sender.h"
#include "game/online/world/tow_platform.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
// Remote calls have no event code; the refusal names them by this one.
constexpr int kCallCode = 0;

// Accepts exactly one integer and leaves the output untouched otherwise, so a malformed call ends
// before the car is looked up.
bool ReadViewId(const services::RoomArray& args, int* viewId) {
  if (args.size() != 1 || !args[0].IsInt()) return false;
  *viewId = args[0].Int();
  return true;
}
}  // namespace

services::NetworkView* TowPlatformSync::View() const { return GetObject().GetComponent<services::NetworkView>(); }

bool TowPlatformSync::FromOwner(const services::RemoteCallInfo& info) const {
  const services::NetworkView* view = View();
  // The owner is read from the view at each call and not stored, so the check follows a change of
  // owner.
  return view != nullptr && AcceptRoomSender("[TowPlatform]", kCallCode, info.sender, view->OwnerActorNumber(), RoomSenderRole::Owner);
}

void TowPlatformSync::OnCreate() {
  services::NetworkView* view = View();
  if (view == nullptr) return;
  view->AddRemoteCall(*this, AttachCall, [this](const services::RoomArray& args, const services::RemoteCallInfo& info) {
    int viewId = 0;
    // The sender is checked first, so arguments from a refused sender are not read.
    if (FromOwner(info) && ReadViewId(args, &viewId)) RPC_AttachCar(viewId);
  });
  view->AddRemoteCall(*this, DetachCall, [this](const services::RoomArray& args, const services::RemoteCallInfo& info) {
    int viewId = 0;
    if (FromOwner(info) && ReadViewId(args, &viewId)) RPC_DetachCar(viewId);
  });
}

void TowPlatformSync::RequestAttachCar(int carViewId) {
  services::NetworkView* view = View();
  // Several clients can see the same touch in their own physics; the ownership test leaves one of
  // them to send it.
  if (view == nullptr || !view->IsMine()) return;
  view->RPC(AttachCall, services::RpcTarget::All, {carViewId});
}

void TowPlatformSync::RequestDetachCar(int carViewId) {
  services::NetworkView* view = View();
  if (view == nullptr || !view->IsMine()) return;
  view->RPC(DetachCall, services::RpcTarget::All, {carViewId});
}

void TowPlatformSync::RPC_AttachCar(int carViewId) {
  if (!towPlatform || towPlatform->GetAnchorRigidbody() == nullptr) return;
  services::NetworkView* car = services::RoomClient::Of(GetWorld()).FindView(carViewId);
  // The id may have no view on this client, in which case no joint is made.
  if (car == nullptr) return;
  // The body has to sit on the same object as the view, since that object also receives the joint.
  auto* body = car->GetObject().GetComponent<engine::physics::Rigidbody>();
  if (body == nullptr || body == towPlatform->GetAnchorRigidbody()) return;
  // The owner can send one attach for each collider that enters, so repeats are expected and must
  // leave a single joint.
  if (towPlatform->JointToAnchor(car->GetObject()) != nullptr) return;
  auto& joint = car->GetObject().AddComponent<engine::physics::FixedJoint>();
  joint.SetConnectedBody(towPlatform->GetAnchorRigidbody());
  joint.SetBreakForce(towPlatform->GetBreakForce());
  joint.SetBreakTorque(towPlatform->GetBreakTorque());
  if (debugLog) engine::LogInfo(fmt::format("TowPlatformSync: FixedJoint создан на «{0}» (viewID {1}).", car->GetObject().Name(), carViewId));
}

void TowPlatformSync::RPC_DetachCar(int carViewId) {
  if (!towPlatform || towPlatform->GetAnchorRigidbody() == nullptr) return;
  services::NetworkView* car = services::RoomClient::Of(GetWorld()).FindView(carViewId);
  if (car == nullptr) return;
  engine::physics::FixedJoint* joint = towPlatform->JointToAnchor(car->GetObject());
  // A further wheel leaving brings another detach, which finds no joint and ends here.
  if (joint == nullptr) return;
  if (debugLog) engine::LogInfo(fmt::format("TowPlatformSync: FixedJoint удалён с «{0}» (viewID {1}).", car->GetObject().Name(), carViewId));
  GetWorld().Destroy(*joint);
}

}  // namespace game
