/*
 * Holds cars on a tow platform by adding a fixed joint to the car that connects it to the anchor
 * body found at creation. Touches arrive from the platform's own trigger or through a relay below
 * it, and both feed the same two Process methods. Those filter by layer and body, then either hand
 * the car to the sync component or make or remove the joint here. The joint itself is the record
 * of what is attached, so it is looked up each time and no list is kept.
 */
#include "game/online/world/tow_platform.h"

#include <limits>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/online/world/tow_platform_sync.h"
#include "game/online/world/world_templates.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
using engine::physics::FixedJoint;
using engine::physics::Layers;
using engine::physics::Rigidbody;

std::string LayerName(int layer) { return Layers::LayerToName(layer); }
}  // namespace

void TowPlatform::OnCreate() {
  // Layer numbers are looked up by name once and kept, so the layers have to be named before this
  // runs.
  _vehicleLayer = Layers::NameToLayer(VehicleBodyLayerName);
  _vehicleWheelLayer = Layers::NameToLayer(VehicleWheelLayerName);
  // An assigned body wins; otherwise the search goes up through the parents. Without an anchor
  // both Process methods give up early.
  _anchorRigidbody = platformRigidbody ? platformRigidbody.Get() : GetObject().GetComponentInParent<Rigidbody>(true);
  _netSync = GetObject().GetComponentInParent<TowPlatformSync>(true);
  if (!_anchorRigidbody) {
    engine::LogWarning(
        "TowPlatform: не найден Rigidbody платформы/эвакуатора. Задай platformRigidbody или помести объект с коллайдером в "
        "дочерний к объекту с Rigidbody.");
  }
}

// A layer number that is still negative matches nothing, so an unresolved name cannot let a stray
// object through.
bool TowPlatform::IsCarOrWheelLayer(int layer) const {
  return (_vehicleLayer >= 0 && layer == _vehicleLayer) || (_vehicleWheelLayer >= 0 && layer == _vehicleWheelLayer);
}

// Zero or a negative setting means the joint cannot be broken by force: the limit becomes
// infinity, while 60000 is passed on as it is.
float TowPlatform::GetBreakForce() const { return breakForce > 0 ? breakForce : std::numeric_limits<float>::infinity(); }

float TowPlatform::GetBreakTorque() const { return breakTorque > 0 ? breakTorque : std::numeric_limits<float>::infinity(); }

bool TowPlatform::InRoomWithSync() const { return _netSync && services::RoomClient::Of(GetWorld()).InRoom(); }

// Compares the connected body because a car may carry fixed joints to other things, which must not
// be mistaken for this platform's hold or removed with it.
FixedJoint* TowPlatform::JointToAnchor(const engine::Object& carRoot) const {
  if (!_anchorRigidbody) return nullptr;
  for (FixedJoint* joint : carRoot.GetComponents<FixedJoint>()) {
    if (joint->ConnectedBody() == _anchorRigidbody.Get()) return joint;
  }
  return nullptr;
}

void TowPlatform::ProcessTriggerEnter(engine::Collider& other) {
  const engine::Object& object = other.GetObject();
  Rigidbody* body = other.AttachedRigidbody();
  if (debugLog) {
    engine::LogInfo(fmt::format("TowPlatform: сработал триггер Enter — объект «{0}», слой «{1}» (номер {2}). Rigidbody: {3}. Скрипт на: «{4}».",
                                object.Name(), LayerName(object.Layer()), object.Layer(),
                                body != nullptr ? body->GetObject().Name() : "нет", GetObject().Name()));
  }
  if (!_anchorRigidbody) {
    if (debugLog) engine::LogWarning("TowPlatform: выход — нет anchor Rigidbody.");
    return;
  }
  if (!IsCarOrWheelLayer(object.Layer())) {
    if (debugLog) {
      engine::LogInfo(fmt::format("TowPlatform: выход — слой не машины (ожидаются {0} или {1}).", _vehicleLayer, _vehicleWheelLayer));
    }
    return;
  }
  if (body == nullptr) {
    if (debugLog) {
      engine::LogWarning("TowPlatform: выход — у «" + object.Name() +
                         "» нет attachedRigidbody (коллайдер на дочернем объекте машины с Rigidbody на корне).");
    }
    return;
  }
  // The truck's own colliders can pass the layer test too, and a joint from the anchor to itself
  // must not be made.
  if (body == _anchorRigidbody.Get()) {
    if (debugLog) engine::LogInfo("TowPlatform: выход — это сам эвакуатор/платформа.");
    return;
  }
  if (debugLog) {
    engine::LogInfo("TowPlatform: касание триггера — объект «" + object.Name() + "», машина «" + body->GetObject().Name() +
                    "». Создаём FixedJoint.");
  }
  // In a room the sync component decides, and this returns even if the request is dropped because
  // this client does not own the truck; a joint made here would exist on this client alone. A car
  // without a network view has no id to send, so it falls through to a local joint.
  if (InRoomWithSync()) {
    if (const auto* view = body->GetObject().GetComponentInParent<services::NetworkView>(true)) {
      _netSync->RequestAttachCar(view->ViewId());
      return;
    }
  }
  AttachJoint(body->GetObject());
}

// Any car or wheel collider that leaves is enough to release the car, as no count of those still
// inside is kept. The truck's own body needs no test here, because it never gets a joint to itself
// and the detach finds nothing.
void TowPlatform::ProcessTriggerExit(engine::Collider& other) {
  const engine::Object& object = other.GetObject();
  if (debugLog) {
    engine::LogInfo("TowPlatform: сработал триггер Exit — объект «" + object.Name() + "», слой «" + LayerName(object.Layer()) + "».");
  }
  if (!_anchorRigidbody || !IsCarOrWheelLayer(object.Layer())) return;
  Rigidbody* body = other.AttachedRigidbody();
  if (body == nullptr) return;
  if (InRoomWithSync()) {
    if (const auto* view = body->GetObject().GetComponentInParent<services::NetworkView>(true)) {
      _netSync->RequestDetachCar(view->ViewId());
      return;
    }
  }
  DetachJoint(body->GetObject());
}

void TowPlatform::AttachJoint(engine::Object& carRoot) {
  // Body and wheels can each fire an enter for the same car, so an existing joint ends the call.
  // DetachJoint removes one joint at a time, and a duplicate would keep the car held.
  if (!_anchorRigidbody || &carRoot == &_anchorRigidbody->GetObject() || JointToAnchor(carRoot) != nullptr) return;
  auto& joint = carRoot.AddComponent<FixedJoint>();
  joint.SetConnectedBody(_anchorRigidbody.Get());
  joint.SetBreakForce(GetBreakForce());
  joint.SetBreakTorque(GetBreakTorque());
  if (debugLog) engine::LogInfo("TowPlatform: FixedJoint создан на «" + carRoot.Name() + "».");
}

// Does nothing for a car that has no joint to this anchor, so repeated exits by several colliders
// do no harm.
void TowPlatform::DetachJoint(engine::Object& carRoot) {
  FixedJoint* joint = JointToAnchor(carRoot);
  if (joint == nullptr) return;
  if (debugLog) engine::LogInfo("TowPlatform: FixedJoint удалён — «" + carRoot.Name() + "» отвязана.");
  GetWorld().Destroy(*joint);
}

// The platform is looked up once; if none is found, touches are dropped after this single warning.
void TowPlatformTriggerRelay::OnCreate() {
  _towPlatform = GetObject().GetComponentInParent<TowPlatform>(true);
  if (!_towPlatform) {
    engine::LogWarning(
        "TowPlatformTriggerRelay: TowPlatform не найден у родителя. Добавь TowPlatform на родительский объект или на этот же объект.");
  }
}

void TowPlatformTriggerRelay::OnTriggerEnter(engine::Collider& other) {
  if (_towPlatform) _towPlatform->ProcessTriggerEnter(other);
}

void TowPlatformTriggerRelay::OnTriggerExit(engine::Collider& other) {
  if (_towPlatform) _towPlatform->ProcessTriggerExit(other);
}

// Logs with no filter and no debugLog switch, so it also shows touches that TowPlatform turns
// away, such as one on another layer or one without a body.
void TowPlatformTriggerDebug::OnTriggerEnter(engine::Collider& other) {
  const engine::Object& object = other.GetObject();
  const engine::physics::Rigidbody* body = other.AttachedRigidbody();
  engine::LogInfo(fmt::format("[TowPlatformTriggerDebug] ТРИГГЕР ENTER на «{0}» — вошёл «{1}», слой «{2}» ({3}). Rigidbody: {4}.",
                              GetObject().Name(), object.Name(), LayerName(object.Layer()), object.Layer(),
                              body != nullptr ? body->GetObject().Name() : "нет"));
}

void TowPlatformTriggerDebug::OnTriggerExit(engine::Collider& other) {
  engine::LogInfo("[TowPlatformTriggerDebug] ТРИГГЕР EXIT на «" + GetObject().Name() + "» — вышел «" + other.GetObject().Name() + "».");
}

}  // namespace game
