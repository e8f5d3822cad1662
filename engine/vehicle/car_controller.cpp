/*
 * Drives a car on Bullet's raycast vehicle. When the object starts, Build collects the wheels and
 * lights below it and creates the vehicle. On each fixed step Drive turns the inputs into gear,
 * engine torque and per-wheel forces, then runs the vehicle itself. On each frame the results are
 * read back to pose the wheel models and switch lights and smoke. VehicleState holds the Bullet
 * side, and its wheel list must keep the order in which wheels were added to the vehicle. Outside
 * a built state, Wheels, Lights and Body search the object instead.
 */
#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/vehicle_light.h"
#include "engine/vehicle/wheel.h"

namespace engine::vehicle {

namespace {

using physics::ToBullet;
using physics::ToGlm;

// Speeds in the settings and the gear table are in km/h while Bullet's velocities are in m/s: 10
// m/s reads as 36 km/h.
constexpr float kKmhPerMetrePerSecond = 3.6f;
// Seconds a gear change takes. The engine is off the wheels for that long, and ShiftUp and
// ShiftDown do nothing until it has passed.
constexpr double kShiftTime = 0.2;
// Between the gearbox and the wheels, so a gear's ratio reads like a real gearbox's.
constexpr float kFinalDrive = 2.f;
// Front share of the drive of a biased all-wheel car.
constexpr float kBiasedFrontShare = 0.3f;
// The steering narrows from the low-speed to the high-speed angle up to this speed (km/h).
constexpr float kHighSpeedSteerAt = 100.f;
// Share of a wheel's load that holds it back while it rolls undriven: 4000 N on the wheel gives 60
// N.
constexpr float kRollingResistance = 0.015f;
// Bullet scales the height at which side forces act on the chassis by this, so a tenth of the real
// lever is left to roll the car over in a bend.
constexpr float kRollInfluence = 0.1f;
// The gains are fractions added to the torque: NOS gives 1.5 times, a full turbo 1.25 times, and
// both together 1.875 times.
constexpr float kNosTorqueGain = 0.5f;
constexpr float kTurboTorqueGain = 0.25f;
// Seconds without torque each time the rev limiter trips.
constexpr double kRevCut = 0.1;
constexpr double kFlameTime = 0.3;
// Seconds for a full blink; the lamp is lit for the first half, 0.35 s.
constexpr float kIndicatorPeriod = 0.7f;

// Slide grip for a slip: the peak up to the extremum, easing to the asymptote beyond it. Below
// the extremum the tyre holds whatever is asked, so the peak is the cap there.
float Grip(float slip, float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue) {
  // Example: with 1.0 at slip 0.2 and 0.75 at slip 0.5, a slip of 0.35 lies halfway, so t is 0.5
  // and the grip 0.875. The sign is dropped because sliding left or right grips alike.
  slip = std::abs(slip);
  if (slip <= extremumSlip) return extremumValue;
  if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  // Here the slip lies strictly between the two points, so the divisor is above zero.
  const float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

// Up from the ground the car stands on: the mean normal under its wheels on the ground, against
// gravity in the air, so a jump keeps its fall.
btVector3 GroundNormal(const btRaycastVehicle& vehicle, const btVector3& gravity, const btVector3& carUp) {
  btVector3 normal(0, 0, 0);
  for (int i = 0; i < vehicle.getNumWheels(); ++i) {
    const btWheelInfo::RaycastInfo& contact = vehicle.getWheelInfo(i).m_raycastInfo;
    if (contact.m_isInContact) normal += contact.m_contactNormalWS;
  }
  // With no wheel in contact, or normals that cancel out, the sum is near zero and has no
  // direction to normalize.
  if (normal.length2() > 1e-6) return normal.normalized();
  if (gravity.length2() > 1e-6) return -gravity.normalized();
  return carUp;
}

// Gear tops are shares of the top speed, with the shift point at 85% of each top. For 200 km/h
// first gear ends at 44 and hands over at 37.4. The last gear has nothing to hand over to, so its
// shift point is its own top.
std::vector<Gear> DefaultGears(float topSpeed) {
  constexpr float kShares[] = {0.22f, 0.36f, 0.5f, 0.65f, 0.82f, 1.f};
  constexpr float kRatios[] = {3.5f, 2.3f, 1.7f, 1.3f, 1.05f, 0.85f};
  std::vector<Gear> gears;
  for (std::size_t i = 0; i < std::size(kShares); ++i) {
    const float top = topSpeed * kShares[i];
    const bool last = i + 1 == std::size(kShares);
    gears.push_back(Gear{kRatios[i], top, last ? top : top * 0.85f});
  }
  return gears;
}

// The place in the returned list is the index SelectHandlingPreset takes, so reordering it changes
// what an index selects. Fields not set here keep the defaults of FrictionPreset.
std::vector<FrictionPreset> DefaultPresets() {
  const FrictionPreset standard;
  FrictionPreset touch = standard;
  touch.sidewaysExtremumValue = 1.1f;
  FrictionPreset drift = standard;
  drift.sidewaysExtremumValue = 0.8f;
  drift.sidewaysAsymptoteValue = 0.55f;
  drift.sidewaysAsymptoteSlip = 0.4f;
  FrictionPreset wheel = standard;
  wheel.sidewaysExtremumValue = 1.05f;
  return {touch, standard, drift, wheel};
}

// std::clamp lets NaN through, so the finite test comes first. A broken value becomes a released
// control, except fuel, which becomes full so that the car still runs. Steering alone is signed.
CarInputs Clamped(CarInputs inputs) {
  const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; };
  inputs.throttle = unit(inputs.throttle);
  inputs.brake = unit(inputs.brake);
  inputs.steer = std::isfinite(inputs.steer) ? std::clamp(inputs.steer, -1.f, 1.f) : 0.f;
  inputs.handbrake = unit(inputs.handbrake);
  inputs.boost = unit(inputs.boost);
  inputs.clutch = unit(inputs.clutch);
  inputs.fuel = std::isfinite(inputs.fuel) ? std::clamp(inputs.fuel, 0.f, 1.f) : 1.f;
  return inputs;
}

// The setters pass the current value as fallback, so a NaN, infinite or out-of-range setting
// leaves the old one in place.
float Positive(float value, float fallback) { return std::isfinite(value) && value > 0 ? value : fallback; }
float NonNegative(float value, float fallback) { return std::isfinite(value) && value >= 0 ? value : fallback; }

// Where a ray from `from` to `to` (in the box's frame) first meets a box; none when it misses or
// starts inside. Boxes are most of what wheels stand on, and the general convex cast is slow.
std::optional<std::pair<btScalar, btVector3>> RayBox(const btVector3& from, const btVector3& to, const btVector3& half) {
  // The ray is cut by the two faces of each axis in turn, keeping the latest entry and the
  // earliest exit as fractions of its length. Example: from y = 3 to y = -1 on a box of half
  // height 1, the direction is -4, the faces are met at 1 and 0.5, and after the swap the ray
  // enters at 0.5 with the normal pointing to +Y.
  const btVector3 direction = to - from;
  btScalar enter = 0;
  btScalar leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces crosses neither: outside them it misses the box, between them
    // this axis sets no bound. Skipping it also avoids a division by zero.
    if (std::abs(direction[i]) < 1e-12) {
      if (from[i] < -half[i] || from[i] > half[i]) return std::nullopt;
      continue;
    }
    btScalar near = (-half[i] - from[i]) / direction[i];
    btScalar far = (half[i] - from[i]) / direction[i];
    btScalar face = -1;
    // Travelling in the negative direction, the ray meets the positive face first, so the normal
    // points the positive way.
    if (near > far) {
      std::swap(near, far);
      face = 1;
    }
    if (near > enter) {
      enter = near;
      axis = i;
      side = face;
    }
    leave = std::min(leave, far);
    if (enter > leave) return std::nullopt;
  }
  // No face was entered beyond fraction 0, so the ray starts inside the box or on its surface.
  if (axis < 0) return std::nullopt;
  btVector3 normal(0, 0, 0);
  normal[axis] = side;
  return std::pair(enter, normal);
}

// Wheel rays see everything solid except the car itself.
class CarRaycaster final : public btVehicleRaycaster {
 public:
  // Both references are held for the raycaster's whole life, so the world and the chassis must
  // outlive it.
  CarRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

  // The objects whose bounds meet the box, kept for the rays cast inside it until Forget: all four
  // wheels then share one look through the broadphase.
  void Gather(const btVector3& boxMin, const btVector3& boxMax) {
    // These are plain pointers into the broadphase, valid only while its objects stay. Drive
    // therefore gathers right before the wheels are cast and calls Forget right after. Clearing
    // keeps the list's storage from step to step.
    near_.clear();
    Collect collect(near_);
    world_.getBroadphase()->aabbTest(boxMin, boxMax, collect);
    gatheredMin_ = boxMin;
    gatheredMax_ = boxMax;
    gathered_ = true;
  }
  void Forget() { gathered_ = false; }

  // A null return tells Bullet that the wheel hangs in the air; any other pointer counts as
  // contact.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback callback(from, to, chassis_);
    // A box is convex, so with both ends inside it the whole ray is inside and the gathered list
    // holds everything it could meet. Any other ray takes the full broadphase search.
    if (gathered_ && Inside(from) && Inside(to)) {
      for (const btBroadphaseProxy* proxy : near_) {
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar entry = 0;
        if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, entry, 0,
                       callback.m_lambda_max)) {
          callback.process(proxy);
        }
      }
    } else {
      world_.getBroadphase()->rayTest(from, to, callback);
    }
    if (callback.hit == nullptr) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, callback.fraction);
    result.m_hitNormalInWorld = callback.normal.normalized();
    result.m_distFraction = callback.fraction;
    return const_cast<btCollisionObject*>(callback.hit);
  }

 private:
  struct Callback final : btBroadphaseRayCallback {
    Callback(const btVector3& rayFrom, const btVector3& rayTo, const btCollisionObject& car)
        : from(rayFrom), to(rayTo), chassis(car) {
      // The broadphase reads the inverse direction, signs and length from the base class, so they
      // must be set before the callback is used. The direction has unit length, which makes the
      // dot product below the length of the ray.
      btVector3 direction = rayTo - rayFrom;
      direction.normalize();
      for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
      }
      m_lambda_max = direction.dot(rayTo - rayFrom);
    }

    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // Objects without contact response, such as trigger volumes, do not hold up a wheel.
      if (object == &chassis || !object->hasContactResponse()) return true;
      const btCollisionShape* shape = object->getCollisionShape();
      const btTransform& pose = object->getWorldTransform();
      if (MadeOfBoxes(*shape)) {
        if (NearestBox(*shape, pose)) hit = object;
        return true;
      }
      // Other shapes go through Bullet's own ray test. Like NearestBox it replaces the hit only
      // with a strictly nearer one, so the order in which candidates arrive does not change the
      // result.
      btCollisionWorld::ClosestRayResultCallback single(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(object), shape, pose, single);
      if (single.hasHit() && single.m_closestHitFraction < fraction) {
        fraction = single.m_closestHitFraction;
        normal = single.m_hitNormalWorld;
        hit = object;
      }
      return true;
    }

    // A box, or a compound of boxes (floors and rings are), which the ray meets box by box.
    static bool MadeOfBoxes(const btCollisionShape& shape) {
      if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return true;
      if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      // A compound within a compound is refused too, which lets NearestBox treat each child as a
      // box when it casts. An empty compound passes and simply yields no hit.
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
      }
      return true;
    }

    // Whether the ray meets the shape nearer than the nearest hit so far, which it then becomes.
    bool NearestBox(const btCollisionShape& shape, const btTransform& pose) {
      if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (tree == nullptr || tree->m_root == nullptr) {
          bool nearer = false;
          for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            // The call stands left of the || so that it runs for each child even after a hit.
            // Swapped round, the first hit would end the testing and a nearer box could be missed.
            nearer = NearestBox(*compound.getChildShape(i), pose * compound.getChildTransform(i)) || nearer;
          }
          return nearer;
        }
        // Only the boxes whose bounds the ray crosses: a ring spans the whole arena, but a wheel
        // stands on one of its segments at most.
        const btTransform toCompound = pose.inverse();
        // The tree's bounds are in the compound's frame, so the ray goes there. Moving and turning
        // it leaves its length and fractions unchanged, so they compare directly with hits found
        // in other frames.
        const LocalRay ray(toCompound * from, toCompound * to);
        return NearestInTree(*tree->m_root, ray, compound, pose);
      }
      // Bullet keeps a box's half extents shrunk by the collision margin; this call gives the full
      // outer size that a wheel should rest on.
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btTransform toBox = pose.inverse();
      const auto box = RayBox(toBox * from, toBox * to, half);
      if (!box || box->first >= fraction) return false;
      fraction = box->first;
      // Only the rotation applies to a normal, since it is a direction and not a point.
      normal = pose.getBasis() * box->second;
      return true;
    }

    // A ray in a compound's frame, ready for the bounds of its tree.
    struct LocalRay {
      LocalRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
        btVector3 direction = rayTo - rayFrom;
        length = direction.length();
        if (length > 0) direction /= length;
        for (int i = 0; i < 3; ++i) {
          inverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
          signs[i] = inverse[i] < 0 ? 1u : 0u;
        }
      }
      btVector3 from;
      btVector3 inverse{0, 0, 0};
      unsigned signs[3] = {0, 0, 0};
      btScalar length = 0;
    };

    bool NearestInTree(const btDbvtNode& node, const LocalRay& ray, const btCompoundShape& compound,
                       const btTransform& pose) {
      const btVector3 bounds[2] = {node.volume.Mins(), node.volume.Maxs()};
      btScalar entry = 0;
      if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, entry, 0, ray.length)) return false;
      if (node.isleaf()) {
        // Bullet stores the child's index in the leaf of a compound's tree, which leads back to
        // the shape and its pose.
        const int child = node.dataAsInt;
        return NearestBox(*compound.getChildShape(child), pose * compound.getChildTransform(child));
      }
      const bool first = NearestInTree(*node.childs[0], ray, compound, pose);
      // Both halves are searched whatever the first one found, since the nearer box may lie in
      // either. The recursive call stands before the || for that reason.
      return NearestInTree(*node.childs[1], ray, compound, pose) || first;
    }

    btVector3 from;
    btVector3 to;
    const btCollisionObject& chassis;
    const btCollisionObject* hit = nullptr;
    // 1 is the end of the ray, and hits must be strictly below it, so the first one found already
    // passes the same test as later ones.
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
  };

  struct Collect final : btBroadphaseAabbCallback {
    explicit Collect(std::vector<const btBroadphaseProxy*>& into) : found(into) {}
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(proxy);
      return true;
    }
    std::vector<const btBroadphaseProxy*>& found;
  };

  [[nodiscard]] bool Inside(const btVector3& point) const {
    for (int i = 0; i < 3; ++i) {
      if (point[i] < gatheredMin_[i] || point[i] > gatheredMax_[i]) return false;
    }
    return true;
  }

  btCollisionWorld& world_;
  const btCollisionObject& chassis_;
  std::vector<const btBroadphaseProxy*> near_;
  btVector3 gatheredMin_{0, 0, 0};
  btVector3 gatheredMax_{0, 0, 0};
  bool gathered_ = false;
};

}  // namespace

// Each wheel's ray as the vehicle is about to cast it, all inside one box.
void GatherAroundWheels(btRaycastVehicle& vehicle, CarRaycaster& raycaster) {
  // The box starts inside out, so the first wheel's points replace all its limits.
  btVector3 boxMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 boxMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (int i = 0; i < vehicle.getNumWheels(); ++i) {
    btWheelInfo& wheel = vehicle.getWheelInfo(i);
    // Brings the wheel's mount point and direction to the chassis pose of this step; until then
    // they are left from an earlier one. False takes the simulated pose rather than the
    // interpolated one.
    vehicle.updateWheelTransformsWS(wheel, false);
    const btVector3& from = wheel.m_raycastInfo.m_hardPointWS;
    // Suspension length plus radius is the ray length Bullet uses itself. If the two differed,
    // rays could end outside the box and fall back to the slower search.
    const btVector3 to =
        from + wheel.m_raycastInfo.m_wheelDirectionWS * (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
    boxMin.setMin(from);
    boxMin.setMin(to);
    boxMax.setMax(from);
    boxMax.setMax(to);
  }
  // Without wheels the box is still inside out, so nothing is gathered.
  if (vehicle.getNumWheels() == 0) return;
  // A centimetre of room keeps a ray's end from falling outside through rounding.
  const btVector3 slack(0.01, 0.01, 0.01);
  raycaster.Gather(boxMin - slack, boxMax + slack);
}

// Everything that exists only while the vehicle is built. The vehicle keeps plain pointers to the
// raycaster and the chassis, so it is declared after the raycaster and is destroyed before it.
struct VehicleState {
  Ref<physics::Rigidbody> body;
  btDiscreteDynamicsWorld* dynamics = nullptr;
  std::unique_ptr<CarRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<Ref<Wheel>> wheels;  // index = the vehicle's wheel index
  bool built = false;
  float lastGas = 0;
  // Fixed time at which the exhaust flame ends; -1 lies before any step, so no flame shows at
  // first.
  double flameUntil = -1;
};

// ---- Wheel --------------------------------------------------------------------------------------

// A parked car sleeps; a new setting must reach its springs.
void Wheel::WakeCar() const {
  if (const CarController* car = car_.Get()) {
    if (physics::Rigidbody* body = car->Body()) body->WakeUp();
  }
}

// Drive copies the suspension, spring, damper and radius into the vehicle on each step, so a
// change acts on the next one without a rebuild. The wake-up is needed because Drive leaves a
// sleeping car alone.
void Wheel::SetSuspensionDistance(float metres) {
  suspensionDistance_ = Positive(metres, suspensionDistance_);
  WakeCar();
}
void Wheel::SetSpring(float newtonsPerMetre) {
  spring_ = NonNegative(newtonsPerMetre, spring_);
  WakeCar();
}
void Wheel::SetDamper(float newtonSecondsPerMetre) {
  damper_ = NonNegative(newtonSecondsPerMetre, damper_);
  WakeCar();
}
// Camber enters the pose built by LocalRotation and not the values Drive hands to Bullet, so a
// sleeping car need not wake for it.
void Wheel::SetCamber(float degrees) {
  if (std::isfinite(degrees)) camber_ = degrees;
}
void Wheel::SetCaster(float degrees) {
  if (std::isfinite(degrees)) caster_ = degrees;
}
void Wheel::SetToe(float degrees) {
  if (std::isfinite(degrees)) toe_ = degrees;
}
void Wheel::SetRadius(float metres) {
  radius_ = Positive(metres, radius_);
  WakeCar();
}
void Wheel::SetModel(Object* model) { model_ = model; }

// None covers a negative or too large material as well as a particle system that is unset or gone.
std::optional<Color> Wheel::SmokeColor(int groundMaterial) const {
  if (groundMaterial < 0 || static_cast<std::size_t>(groundMaterial) >= smoke_.size()) return std::nullopt;
  const render::ParticleSystem* system = smoke_[static_cast<std::size_t>(groundMaterial)].Get();
  if (system == nullptr) return std::nullopt;
  return system->StartColor();
}

void Wheel::SetSmokeColor(int groundMaterial, const Color& color) {
  if (groundMaterial < 0 || static_cast<std::size_t>(groundMaterial) >= smoke_.size()) return;
  if (render::ParticleSystem* system = smoke_[static_cast<std::size_t>(groundMaterial)].Get()) system->SetStartColor(color);
}

// The centre hangs below the mount by the current spring length: a mount at height 0.5 with the
// spring at 0.3 puts it at 0.2.
glm::vec3 Wheel::LocalCenter() const { return mountPoint_ + glm::vec3(0, -suspensionLength_, 0); }

glm::quat Wheel::LocalRotation() const {
  const bool left = IsLeft(position_);
  // Negative camber leans the top inwards: towards +X on the left, -X on the right.
  const float lean = left ? camber_ : -camber_;
  const glm::quat steer = glm::angleAxis(glm::radians(steerAngle_), glm::vec3(0, 1, 0));
  const glm::quat tilt = glm::angleAxis(glm::radians(lean), glm::vec3(0, 0, 1));
  const glm::quat roll = glm::angleAxis(glm::radians(spin_), glm::vec3(1, 0, 0));
  // Read from the right: the wheel first rolls about its axle, then leans, then steers. With the
  // roll outermost, the lean would tumble round with the wheel.
  return steer * tilt * roll;
}

void Wheel::OnDisable() {
  for (const auto& smoke : smoke_) {
    if (render::ParticleSystem* system = smoke.Get()) system->Stop();
  }
  // Clearing the flag lets UpdateSmoke see a change and start the smoke again if the wheel still
  // slides once it is back.
  smoking_ = false;
}

// ---- CarController ------------------------------------------------------------------------------

CarController::CarController() : presets_(DefaultPresets()), state_(std::make_unique<VehicleState>()) {
  gears_ = DefaultGears(topSpeed_);
}

// Teardown may already have run from OnDestroy; a second pass finds everything empty and does
// nothing more.
CarController::~CarController() { Teardown(); }

void CarController::SetInputs(const CarInputs& inputs) { inputs_ = Clamped(inputs); }
// The single setters share this through a pointer to the field. The whole set is clamped again,
// which leaves the other fields as they were.
void CarController::SetInput(float CarInputs::*input, float value) {
  inputs_.*input = value;
  inputs_ = Clamped(inputs_);
}
void CarController::SetThrottle(float value) { SetInput(&CarInputs::throttle, value); }
void CarController::SetBrake(float value) { SetInput(&CarInputs::brake, value); }
void CarController::SetSteer(float value) { SetInput(&CarInputs::steer, value); }
void CarController::SetHandbrake(float value) { SetInput(&CarInputs::handbrake, value); }
void CarController::SetBoost(float value) { SetInput(&CarInputs::boost, value); }
void CarController::SetClutch(float value) { SetInput(&CarInputs::clutch, value); }
void CarController::SetFuel(float value) { SetInput(&CarInputs::fuel, value); }

// Overrides the driver's inputs for a stretch of simulated time. A later call replaces the inputs
// and the end of an earlier one; a refused call leaves a running hold as it is.
bool CarController::HoldInputs(const CarInputs& inputs, double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) {
    LogError(fmt::format("Drive on '{}' refused: {} is not a time to drive for", GetObject().Path(), seconds));
    return false;
  }
  heldInputs_ = Clamped(inputs);
  holdUntil_ = GetWorld().GetClock().FixedTime() + seconds;
  return true;
}

void CarController::ReleaseInputs() { holdUntil_ = -1; }

// The 1e-9 makes a step that lands on the end count as past it despite rounding: a hold of 0.04 s
// begun at 1.00 covers the steps at 1.00 and 1.02 but not the one at 1.04. A negative end means no
// hold.
bool CarController::IsHoldingInputs() const {
  // A hold of N seconds covers the fixed steps that fall inside it.
  return holdUntil_ >= 0 && GetWorld().GetClock().FixedTime() + 1e-9 < holdUntil_;
}

// inputs_ still takes new values during a hold, so the driver's latest settings act as soon as it
// ends.
const CarInputs& CarController::EffectiveInputs() const { return IsHoldingInputs() ? heldInputs_ : inputs_; }

bool CarController::IsChangingGear() const { return GetWorld().GetClock().FixedTime() + 1e-9 < shiftEndsAt_; }

// From neutral or reverse this goes to first gear. In the top gear it returns without starting a
// shift, so the drive is not interrupted for nothing.
void CarController::ShiftUp() {
  if (IsChangingGear()) return;
  if (neutral_ || direction_ < 0) {
    neutral_ = false;
    direction_ = 1;
    currentGear_ = 0;
  } else if (currentGear_ + 1 < static_cast<int>(gears_.size())) {
    ++currentGear_;
  } else {
    return;
  }
  shiftEndsAt_ = GetWorld().GetClock().FixedTime() + kShiftTime;
}

// Steps down to first and from there to reverse, but only below 5 km/h either way. From neutral it
// goes to first, and in reverse there is nothing lower.
void CarController::ShiftDown() {
  if (IsChangingGear() || direction_ < 0) return;
  if (neutral_) {
    neutral_ = false;
    currentGear_ = 0;
  } else if (currentGear_ > 0) {
    --currentGear_;
  } else if (std::abs(ForwardSpeed()) < 5.f) {
    direction_ = -1;
  } else {
    return;
  }
  shiftEndsAt_ = GetWorld().GetClock().FixedTime() + kShiftTime;
}

// Unlike ShiftUp and ShiftDown this does not wait for a running shift: it sets the gear and starts
// the shift time afresh. A gear outside the table changes nothing.
void CarController::ShiftToGear(int gear) {
  if (gear < 0 || gear >= static_cast<int>(gears_.size())) {
    LogError(fmt::format("Gear {} refused on '{}': the gear table has gears 0 to {}", gear, GetObject().Path(),
                         gears_.size() - 1));
    return;
  }
  currentGear_ = gear;
  direction_ = 1;
  neutral_ = false;
  shiftEndsAt_ = GetWorld().GetClock().FixedTime() + kShiftTime;
}

// Reverse has no entry of its own in the table: Drive and UpdateEngine use the ratio and top speed
// of gear 0 with direction_ at -1. The speed is not checked here; the callers in this code do that
// first.
void CarController::ShiftToReverse() {
  currentGear_ = 0;
  direction_ = -1;
  neutral_ = false;
  shiftEndsAt_ = GetWorld().GetClock().FixedTime() + kShiftTime;
}

// The wheels are off the engine at once, with no shift time. The gear and direction stay stored
// but take no part while neutral is set.
void CarController::ShiftToNeutral() { neutral_ = true; }

void CarController::SetGears(std::vector<Gear> gears) {
  // An empty table falls back to the defaults because GearAt and GearScale need at least one gear.
  // The current gear is then clamped, as the new table may be shorter.
  gears_ = gears.empty() ? DefaultGears(topSpeed_) : std::move(gears);
  currentGear_ = std::clamp(currentGear_, 0, static_cast<int>(gears_.size()) - 1);
}

void CarController::SetGearShiftingThreshold(float threshold) {
  if (std::isfinite(threshold)) gearShiftingThreshold_ = std::clamp(threshold, 0.f, 1.f);
}
void CarController::SetClutchingThreshold(float threshold) {
  if (std::isfinite(threshold)) clutchingThreshold_ = std::clamp(threshold, 0.f, 1.f);
}

// Both RPM setters keep the minimum at or below the maximum, and the maximum above zero because
// UpdateEngine divides by it.
void CarController::SetMinEngineRPM(float rpm) { minEngineRPM_ = std::min(NonNegative(rpm, minEngineRPM_), maxEngineRPM_); }
void CarController::SetMaxEngineRPM(float rpm) {
  maxEngineRPM_ = Positive(rpm, maxEngineRPM_);
  minEngineRPM_ = std::min(minEngineRPM_, maxEngineRPM_);
}
void CarController::SetMaxEngineTorque(float torque) {
  // No engine comes near this; beyond it the drive sums overflow and the car turns to NaN.
  constexpr float kStrongestEngine = 1.0e6f;
  // NaN is not greater than anything, so it passes here and is turned away by NonNegative.
  if (torque > kStrongestEngine) return;
  maxEngineTorque_ = NonNegative(torque, maxEngineTorque_);
}
// Must stay above zero, as UpdateEngine divides the step time by it.
void CarController::SetEngineInertia(float inertia) { engineInertia_ = Positive(inertia, engineInertia_); }
// The gear table is left alone; GearScale stretches its speeds to the new top speed.
void CarController::SetTopSpeed(float kmh) { topSpeed_ = Positive(kmh, topSpeed_); }
void CarController::SetBrakeTorque(float torque) { brakeTorque_ = NonNegative(torque, brakeTorque_); }
void CarController::SetHandbrakeTorque(float torque) { handbrakeTorque_ = NonNegative(torque, handbrakeTorque_); }
void CarController::SetDownForce(float force) { downForce_ = NonNegative(force, downForce_); }
void CarController::SetSteerAngle(float degrees) {
  // Staying below 90 degrees keeps the tangent in Drive's yaw estimate finite.
  if (std::isfinite(degrees)) steerAngle_ = std::clamp(degrees, 0.f, 89.f);
}
void CarController::SetHighSpeedSteerAngle(float degrees) {
  if (std::isfinite(degrees)) highSpeedSteerAngle_ = std::clamp(degrees, 0.f, 89.f);
}

void CarController::SetNosAmount(float amount) {
  if (std::isfinite(amount)) nosAmount_ = std::clamp(amount, 0.f, kNosCapacity);
}
void CarController::SetNosConsumption(float perSecond) { nosConsumption_ = NonNegative(perSecond, nosConsumption_); }
void CarController::SetNosRegeneration(float perSecond) { nosRegeneration_ = NonNegative(perSecond, nosRegeneration_); }

void CarController::SetHandlingPresets(std::vector<FrictionPreset> presets) {
  if (presets.empty()) {
    LogError(fmt::format("Handling presets refused on '{}': a car needs at least one", GetObject().Path()));
    return;
  }
  presets_ = std::move(presets);
  selectedPreset_ = std::clamp(selectedPreset_, 0, static_cast<int>(presets_.size()) - 1);
}

// The pointer leads into the car's own list, so edits through it change the stored preset. It
// dangles once SetHandlingPresets replaces the list.
FrictionPreset* CarController::HandlingPreset(int index) {
  if (index < 0 || index >= static_cast<int>(presets_.size())) return nullptr;
  return &presets_[static_cast<std::size_t>(index)];
}

bool CarController::SelectHandlingPreset(int index) {
  if (index < 0 || index >= static_cast<int>(presets_.size())) {
    LogError(fmt::format("Handling preset {} refused on '{}': the car has presets 0 to {}", index, GetObject().Path(),
                         presets_.size() - 1));
    return false;
  }
  selectedPreset_ = index;
  return true;
}

std::vector<VehicleLight*> CarController::Lights() const {
  // Before the car starts its parts are whatever sits below it now.
  if (!state_->built) return GetObject().GetComponentsInChildren<VehicleLight>(true);
  // After the start this is the list Build collected, minus lights since destroyed. A light added
  // later shows up only after RebuildWheels.
  std::vector<VehicleLight*> lights;
  for (const auto& light : lights_) {
    if (VehicleLight* live = light.Get()) lights.push_back(live);
  }
  return lights;
}

bool CarController::HasLight(VehicleLightType type) const {
  const auto lights = Lights();
  return std::any_of(lights.begin(), lights.end(), [type](const VehicleLight* light) { return light->Type() == type; });
}

std::optional<Color> CarController::HeadlightColor() const {
  for (const VehicleLight* light : Lights()) {
    if (light->Type() != VehicleLightType::LowBeam) continue;
    if (const auto* lamp = light->GetObject().GetComponent<render::Light>()) return lamp->GetColor();
  }
  return std::nullopt;
}

void CarController::SetHeadlightColor(const Color& color) {
  for (const VehicleLight* light : Lights()) {
    if (light->Type() != VehicleLightType::LowBeam && light->Type() != VehicleLightType::HighBeam) continue;
    if (auto* lamp = light->GetObject().GetComponent<render::Light>()) lamp->SetColor(color);
  }
}

std::vector<Wheel*> CarController::Wheels() const {
  if (!state_->built) {
    std::vector<Wheel*> wheels = GetObject().GetComponentsInChildren<Wheel>(true);
    // Build skips a Wheel on the car's own object too, so the answer is the same before and after
    // the start.
    std::erase_if(wheels, [this](const Wheel* wheel) { return &wheel->GetObject() == &GetObject(); });
    return wheels;
  }
  std::vector<Wheel*> wheels;
  for (const auto& wheel : wheels_) {
    if (Wheel* live = wheel.Get()) wheels.push_back(live);
  }
  return wheels;
}

Wheel* CarController::WheelAt(WheelPosition position) const {
  for (Wheel* wheel : Wheels()) {
    if (wheel->Position() == position) return wheel;
  }
  return nullptr;
}

// Build measures the mount points afresh from where the wheel objects stand now, so moved, added
// or removed wheels take effect here. Without a Rigidbody the car stays torn down.
void CarController::RebuildWheels() {
  Teardown();
  Build();
}

void CarController::SetSmokeColor(int groundMaterial, const Color& color) {
  for (Wheel* wheel : Wheels()) wheel->SetSmokeColor(groundMaterial, color);
}

physics::Rigidbody* CarController::Body() const {
  if (physics::Rigidbody* body = state_->body.Get()) return body;
  return GetObject().GetComponent<physics::Rigidbody>();
}

// Counts motion in every direction, falling included; ForwardSpeed takes only the part along the
// nose and is negative when rolling backwards.
float CarController::Speed() const {
  const physics::Rigidbody* body = Body();
  return body == nullptr ? 0.f : glm::length(body->Velocity()) * kKmhPerMetrePerSecond;
}

float CarController::ForwardSpeed() const {
  const physics::Rigidbody* body = Body();
  if (body == nullptr) return 0.f;
  return glm::dot(body->Velocity(), body->Rotation() * glm::vec3(0, 0, 1)) * kKmhPerMetrePerSecond;
}

int CarController::GroundedWheelCount() const {
  int count = 0;
  for (const auto& wheel : wheels_) count += wheel.Get() != nullptr && wheel->IsGrounded() ? 1 : 0;
  return count;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void CarController::OnStart() { Build(); }

// Once disabled, the component no longer updates its lights, so they would stay as they were last
// set.
void CarController::OnDisable() {
  for (const auto& light : lights_) {
    if (VehicleLight* live = light.Get()) live->SetLit(false);
  }
}

void CarController::OnDestroy() { Teardown(); }

void CarController::Build() {
  VehicleState& state = *state_;
  physics::Rigidbody* body = GetObject().GetComponent<physics::Rigidbody>();
  if (body == nullptr) {
    LogError(fmt::format("CarController on '{}' cannot drive: the object has no Rigidbody", GetObject().Path()));
    return;
  }
  state.body = body;
  state.dynamics = &physics::PhysicsWorld::Of(GetWorld()).BulletWorld();

  const Transform& car = GetTransform();
  // The car's scale is left out, so the mount points are in metres in the unscaled frame that the
  // physics uses. PoseInCarFrame brings the scale back in for the models.
  const glm::quat toCar = glm::inverse(car.Rotation());
  wheels_.clear();
  state.wheels.clear();
  for (Wheel* wheel : GetObject().GetComponentsInChildren<Wheel>(true)) {
    if (&wheel->GetObject() == &GetObject()) continue;
    wheel->car_ = this;
    wheel->mountPoint_ = toCar * (wheel->GetTransform().Position() - car.Position());
    // The wheel starts at full droop, until the first ray tells how far the spring is pressed in.
    wheel->suspensionLength_ = wheel->SuspensionDistance();
    wheels_.emplace_back(wheel);
  }
  lights_.clear();
  for (VehicleLight* light : GetObject().GetComponentsInChildren<VehicleLight>(true)) lights_.emplace_back(light);
  if (wheels_.empty()) LogWarning(fmt::format("CarController on '{}' has no wheels", GetObject().Path()));

  btRigidBody& chassis = body->BulletBody();
  // The order matters: the vehicle takes a plain pointer to the raycaster, which must exist first.
  state.raycaster = std::make_unique<CarRaycaster>(*state.dynamics, chassis);
  state.vehicle = std::make_unique<btRaycastVehicle>(state.tuning, &chassis, state.raycaster.get());
  // Right, up and forward as axis numbers: X, Y and Z.
  state.vehicle->setCoordinateSystem(0, 1, 2);
  for (const auto& ref : wheels_) {
    const Wheel& wheel = *ref;
    state.vehicle->addWheel(ToBullet(wheel.mountPoint_), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            wheel.SuspensionDistance(), wheel.Radius(), state.tuning, IsFront(wheel.Position()));
    // Added in step with addWheel, so an index means the same wheel here and in the vehicle.
    state.wheels.push_back(ref);
  }
  // Set last, so a car that returned early for want of a Rigidbody does not count as built and
  // OnFixedUpdate leaves it alone.
  state.built = true;
}

void CarController::Teardown() {
  VehicleState& state = *state_;
  state.built = false;
  // The vehicle goes before the raycaster it points to. wheels_ and lights_ stay until the next
  // Build clears them.
  state.vehicle.reset();
  state.raycaster.reset();
  state.wheels.clear();
  state.body.Reset();
}

void CarController::OnFixedUpdate() {
  VehicleState& state = *state_;
  if (!state.built) return;
  // The body went away under the car: the vehicle must not touch it again.
  if (state.body.Get() == nullptr) {
    LogWarning(fmt::format("CarController on '{}' lost its Rigidbody and stops driving", GetObject().Path()));
    Teardown();
    return;
  }
  // An inactive or kinematic body takes no forces, so the car is not driven. The vehicle stays
  // built and carries on once the body is dynamic again.
  if (!state.body->IsActiveAndEnabled() || state.body->IsKinematic()) return;
  Drive(GetWorld().GetClock().FixedDeltaTime());
}

const Gear& CarController::GearAt(int index) const {
  return gears_[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(gears_.size()) - 1))];
}

float CarController::GearScale() const {
  // Example: a table ending at 200 km/h on a car with a top speed of 250 gives 1.25, and a shift
  // point of 40 in the table then acts at 50.
  const float tableTop = gears_.back().maxSpeed;
  return tableTop > 0 ? topSpeed_ / tableTop : 1.f;
}

void CarController::UpdateGearbox(double /*dt*/, float forwardKmh) {
  // Only a forward gear of the automatic is changed here; going in and out of reverse is decided
  // in Drive, before this call.
  if (gearbox_ != GearboxMode::Automatic || neutral_ || IsChangingGear() || direction_ < 0) return;
  const float scale = GearScale();
  const int last = static_cast<int>(gears_.size()) - 1;
  if (currentGear_ < last) {
    const Gear& gear = GearAt(currentGear_);
    // A gear without its own shift point uses its top speed.
    const float shiftAt = (gear.targetSpeedForNextGear > 0 ? gear.targetSpeedForNextGear : gear.maxSpeed) * scale;
    // Speed alone is not enough: the engine must have caught up too. RPM closes in on its target
    // without quite reaching it, hence the small tolerance.
    if (forwardKmh >= shiftAt && engineRPM_ >= gearShiftingThreshold_ * maxEngineRPM_ * 0.999f) {
      ShiftUp();
      return;
    }
  }
  if (currentGear_ > 0) {
    const Gear& lower = GearAt(currentGear_ - 1);
    const float lowerShiftAt = (lower.targetSpeedForNextGear > 0 ? lower.targetSpeedForNextGear : lower.maxSpeed) * scale;
    // The gap between shifting up and down keeps the gearbox from hunting: first gear handing over
    // at 37.4 km/h is taken again only below 29.92.
    if (forwardKmh < lowerShiftAt * 0.8f) {
      --currentGear_;
      shiftEndsAt_ = GetWorld().GetClock().FixedTime() + kShiftTime;
    }
  }
}

void CarController::UpdateEngine(double dt, float forwardKmh) {
  const CarInputs& in = EffectiveInputs();
  const bool automaticReverse = gearbox_ == GearboxMode::Automatic && direction_ < 0;
  // In automatic reverse the pedals swap: the brake pedal gives gas here and the throttle brakes
  // in Drive. The fuel share scales the pedal, so an empty tank gives none.
  const float gas = (automaticReverse ? in.brake : in.throttle) * in.fuel;
  const Gear& gear = GearAt(direction_ < 0 ? 0 : currentGear_);
  const float gearTop = std::max(gear.maxSpeed * GearScale(), 1.f);
  // Engine speed the wheels would force on it, reaching the maximum at the gear's top: with 7000
  // RPM and a top of 100 km/h, 50 km/h gives 3500. The floor of 1 on the top avoids dividing by
  // zero.
  const float wheelRPM = maxEngineRPM_ * std::abs(forwardKmh) / gearTop;
  const bool connected = !neutral_ && !IsChangingGear();
  float engagement = 0;
  if (connected) {
    // The automatic clutch closes as the wheels pick up: with a threshold of 0.2 and 7000 RPM it
    // is shut from 1400, and half shut at 700. A threshold of 0 means shut at once.
    engagement = automaticClutch_
                     ? (clutchingThreshold_ > 0 ? std::clamp(wheelRPM / (clutchingThreshold_ * maxEngineRPM_), 0.f, 1.f) : 1.f)
                     : 1.f - in.clutch;
  }
  const float idle = in.fuel > 0 ? minEngineRPM_ : 0.f;
  // Slipping the clutch in gear holds the engine at about half its range; off the clutch it revs freely.
  const float freeRPM = idle + gas * (maxEngineRPM_ - idle) * (connected ? 0.5f : 1.f);
  const float target = engagement * std::max(wheelRPM, idle) + (1 - engagement) * freeRPM;
  // Closes a share of the gap per step: 0.02 s with an inertia of 0.2 takes a tenth of it. The cap
  // at 1 stops a small inertia from overshooting the target.
  engineRPM_ += (target - engineRPM_) * static_cast<float>(std::min(1.0, dt / engineInertia_));
  engineRPM_ = std::clamp(engineRPM_, 0.f, maxEngineRPM_ * 1.1f);

  const double now = GetWorld().GetClock().FixedTime();
  // A new cut starts only after the last one ended, so the engine stutters at the limit instead of
  // staying cut.
  if (revLimiter_ && gas > 0.1f && engineRPM_ >= maxEngineRPM_ * 0.995f && now >= revCutUntil_) revCutUntil_ = now + kRevCut;
  revLimiting_ = revLimiter_ && now < revCutUntil_;

  const float share = engineRPM_ / maxEngineRPM_;
  // Torque peaks at 70% of the range, with 0.6 of it at zero RPM and about 0.93 at the maximum.
  const float shape = std::max(0.5f, 1.f - 0.4f * (share - 0.7f) * (share - 0.7f) / 0.49f);
  float torque = maxEngineTorque_ * shape * gas;
  // With no limiter the torque fades over the last 3% of the range instead: at 7000 RPM maximum
  // that is 210 RPM, so 6895 leaves half.
  if (!revLimiter_) torque *= std::clamp((maxEngineRPM_ - engineRPM_) / (0.03f * maxEngineRPM_), 0.f, 1.f);
  if (revLimiting_) torque = 0;

  // The turbo needs both gas and revs: nothing below 30% of the range, full from 80%. It takes
  // half a second to build up fully and a quarter to drop, as the rates below set.
  const float turboTarget = turboEnabled_ ? gas * std::clamp((share - 0.3f) / 0.5f, 0.f, 1.f) : 0.f;
  const float turboRate = turboTarget > turboPressure_ ? 2.f : 4.f;
  turboPressure_ += std::clamp(turboTarget - turboPressure_, -turboRate * static_cast<float>(dt), turboRate * static_cast<float>(dt));
  torque *= 1 + kTurboTorqueGain * turboPressure_;

  boosting_ = nosEnabled_ && in.boost >= 0.5f && nosAmount_ > 0;
  if (boosting_) {
    nosAmount_ = std::max(0.f, nosAmount_ - nosConsumption_ * static_cast<float>(dt));
    torque *= 1 + kNosTorqueGain;
  } else if (in.boost < 0.5f) {
    nosAmount_ = std::min(kNosCapacity, nosAmount_ + nosRegeneration_ * static_cast<float>(dt));
  }
  engineTorque_ = torque;

  VehicleState& state = *state_;
  // Besides the limiter and the boost, a flame comes from lifting off: over half gas on the last
  // step, almost none now, at high revs. lastGas must therefore be updated after this test.
  if (exhaustFlame_ && (revLimiting_ || boosting_ || (state.lastGas > 0.5f && gas < 0.1f && share > 0.6f))) {
    state.flameUntil = now + kFlameTime;
  }
  exhaustFlaming_ = exhaustFlame_ && now < state.flameUntil;
  state.lastGas = gas;
}

void CarController::Drive(double dt) {
  VehicleState& state = *state_;
  physics::Rigidbody& body = *state.body;
  btRaycastVehicle& vehicle = *state.vehicle;
  btRigidBody& chassis = body.BulletBody();
  const CarInputs& in = EffectiveInputs();
  // A sleeping car would ignore the driver, since the vehicle is not run while the chassis sleeps.
  if (in.throttle > 0 || in.brake > 0 || in.steer != 0 || in.handbrake > 0) body.WakeUp();

  // The vehicle works in the body's centre-of-mass frame; the wheels are authored in the object's.
  const btTransform objectPose = ToBullet(body.Position(), body.Rotation());
  // Takes a point from the object's frame through the world into the centre-of-mass frame, for use
  // on each mount point below.
  const btTransform toCentre = chassis.getWorldTransform().inverse() * objectPose;
  const btMatrix3x3& turnToCentre = toCentre.getBasis();

  const glm::quat rotation = body.Rotation();
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  glm::vec3 velocity = body.Velocity();
  const float speedMps = glm::length(velocity);
  const float speedKmh = speedMps * kKmhPerMetrePerSecond;
  const float forwardMps = glm::dot(velocity, forward);
  const float forwardKmh = forwardMps * kKmhPerMetrePerSecond;
  const float lateralMps = glm::dot(velocity, right);
  // Degrees between the nose and the direction of travel, positive when sliding right: 10 m/s
  // forward with 1.76 m/s sideways is about 10. At low speed or in reverse it is 0, which keeps
  // the steering aids out.
  const float slipAngle = speedKmh > 10.f && forwardMps > 0 ? glm::degrees(std::atan2(lateralMps, forwardMps)) : 0.f;

  // The automatic gearbox reverses on the brake pedal at a standstill and goes forward again on gas.
  // A car out of the driver's hands (the finish stop) only brakes: it must not back away.
  if (gearbox_ == GearboxMode::Automatic && !IsChangingGear()) {
    if (canControl_ && direction_ > 0 && forwardKmh < 1.f && in.brake > 0.1f && in.throttle < 0.1f &&
        in.handbrake < 0.1f) {
      ShiftToReverse();
    } else if (direction_ < 0 && forwardKmh > -1.f && in.throttle > 0.1f && in.brake < 0.1f) {
      ShiftToGear(0);
    }
  }
  // The gearbox goes before the engine, so a shift that starts on this step cuts the engine off
  // the wheels on the same step.
  UpdateGearbox(dt, forwardKmh);
  UpdateEngine(dt, forwardKmh);

  // Worked out after the gearbox, because the direction may have changed just above.
  const bool automaticReverse = gearbox_ == GearboxMode::Automatic && direction_ < 0;
  const float brakePedal = automaticReverse ? in.throttle : in.brake;
  const bool connected = !neutral_ && !IsChangingGear();
  const Gear& gear = GearAt(direction_ < 0 ? 0 : currentGear_);
  const float clutchShare = automaticClutch_ ? 1.f : 1.f - in.clutch;
  // Forward the limit is the car's top speed, in reverse the top of the first gear.
  const bool atTopSpeed = direction_ > 0 ? forwardKmh >= topSpeed_ : -forwardKmh >= gear.maxSpeed * GearScale();
  // Example: 400 Nm in a gear of 3.5 gives 400 * 3.5 * 2 = 2800 Nm for all driven wheels together.
  // The line below lets the brake win over the gas.
  float driveTorque = connected && !atTopSpeed ? engineTorque_ * clutchShare * gear.ratio * kFinalDrive : 0.f;
  if (brakePedal > 0.05f) driveTorque = 0;

  // Drive shares per wheel.
  int frontCount = 0;
  int rearCount = 0;
  float frontZ = 0;
  float rearZ = 0;
  for (const auto& ref : state.wheels) {
    if (const Wheel* wheel = ref.Get()) {
      if (IsFront(wheel->Position())) {
        ++frontCount;
        frontZ += wheel->mountPoint_.z;
      } else {
        ++rearCount;
        rearZ += wheel->mountPoint_.z;
      }
    }
  }
  float frontShare = 0;
  switch (driveType_) {
    case DriveType::FWD: frontShare = 1; break;
    case DriveType::RWD: frontShare = 0; break;
    case DriveType::AWD: frontShare = 0.5f; break;
    case DriveType::BIASED: frontShare = kBiasedFrontShare; break;
  }
  // An axle without wheels cannot take its share, so the other axle gets all of it.
  if (frontCount == 0) frontShare = 0;
  if (rearCount == 0) frontShare = frontCount > 0 ? 1.f : 0.f;
  // Distance between the average front and rear wheel, used to predict the turn. The floor keeps a
  // badly laid out car from dividing by almost nothing.
  const float wheelbase = frontCount > 0 && rearCount > 0 ? std::max(0.5f, frontZ / frontCount - rearZ / rearCount) : 2.5f;

  // Steering, narrowing with speed, with the counter-steer aid turning into a slide.
  const float speedShare = std::clamp(speedKmh / kHighSpeedSteerAt, 0.f, 1.f);
  // With 35 degrees at low speed and 10 at high speed, 50 km/h allows 22.5.
  const float steerLimit = steerAngle_ + (highSpeedSteerAngle_ - steerAngle_) * speedShare;
  float steer = in.steer * steerLimit;
  if (counterSteering_ && std::abs(slipAngle) > 3.f && std::abs(slipAngle) < 90.f) {
    // Steering and slip angle share a sign, so adding half the slip turns the wheels into the
    // slide. The bound is the full low-speed angle, not the narrowed one, to leave room for the
    // correction.
    steer = std::clamp(steer + slipAngle * 0.5f, -steerAngle_, steerAngle_);
  }

  // Stability aid: brake the wheel that pulls the car back onto the line the steering asks for.
  int espWheel = -1;  // index into state.wheels
  float espGasCut = 1.f;
  const int grounded = GroundedWheelCount();
  if (esp_ && speedKmh > 20.f && grounded >= 3 && forwardMps > 0) {
    const float yawRate = glm::dot(body.AngularVelocity(), up);
    // Yaw rate of a car that follows its front wheels: 20 m/s over a wheelbase of 2.5 m at 5
    // degrees gives about 0.70 rad/s. The margin is then 0.22, so the aid steps in above 0.92 or
    // below 0.48.
    const float expected = forwardMps / wheelbase * std::tan(glm::radians(steer));
    const float margin = 0.15f + 0.1f * std::abs(expected);
    WheelPosition target{};
    bool act = false;
    if (std::abs(yawRate) > std::abs(expected) + margin) {
      // Oversteer: the outer front wheel.
      target = yawRate > 0 ? WheelPosition::FrontLeft : WheelPosition::FrontRight;
      act = true;
    } else if (std::abs(expected) > 0.05f && std::abs(yawRate) + margin < std::abs(expected)) {
      // Understeer: the inner rear wheel.
      target = expected > 0 ? WheelPosition::RearRight : WheelPosition::RearLeft;
      act = true;
    }
    if (act) {
      // The gas is halved whenever the aid acts, even if the car has no wheel at the chosen
      // position.
      espGasCut = 0.5f;
      for (std::size_t i = 0; i < state.wheels.size(); ++i) {
        if (const Wheel* wheel = state.wheels[i].Get(); wheel != nullptr && wheel->Position() == target) {
          espWheel = static_cast<int>(i);
          break;
        }
      }
    }
  }
  driveTorque *= espGasCut;

  const FrictionPreset& friction = CurrentFriction();
  const float mass = body.Mass();
  for (std::size_t i = 0; i < state.wheels.size(); ++i) {
    btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
    Wheel* wheel = state.wheels[i].Get();
    // The slot stays in both lists, so the wheels after it keep their index.
    if (wheel == nullptr) {
      // A wheel gone from the car carries nothing.
      info.m_suspensionStiffness = 0;
      info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = 0;
      info.m_engineForce = 0;
      info.m_brake = 0;
      info.m_frictionSlip = 0;
      continue;
    }
    const bool front = IsFront(wheel->Position());
    const bool left = IsLeft(wheel->Position());
    info.m_chassisConnectionPointCS = toCentre * ToBullet(wheel->mountPoint_);
    info.m_wheelDirectionCS = turnToCentre * btVector3(0, -1, 0);
    info.m_wheelAxleCS = turnToCentre * btVector3(-1, 0, 0);
    info.m_suspensionRestLength1 = wheel->SuspensionDistance();
    // Bullet takes this limit in centimetres.
    info.m_maxSuspensionTravelCm = wheel->SuspensionDistance() * 100;
    info.m_wheelsRadius = wheel->Radius();
    // Bullet multiplies the spring and damper forces by the chassis mass, so dividing here gives
    // them in true units: 30000 N/m on a 1500 kg car becomes 20.
    info.m_suspensionStiffness = wheel->Spring() / mass;
    info.m_wheelsDampingCompression = wheel->Damper() / mass;
    info.m_wheelsDampingRelaxation = wheel->Damper() / mass;
    // Lifts the ceiling the default tuning puts on suspension force, which could let a heavy car
    // sink.
    info.m_maxSuspensionForce = std::numeric_limits<btScalar>::max();
    info.m_rollInfluence = kRollInfluence;
    info.m_bIsFrontWheel = front;

    const bool onGround = info.m_raycastInfo.m_isInContact;
    // The load comes from the vehicle's previous run. In the air it is 0, which brings the drive
    // and brake limits below to 0 as well.
    const auto load = static_cast<float>(onGround ? info.m_wheelsSuspensionForce : 0);
    const float radius = wheel->Radius();

    // Drive, held to what the tyre can pass on: traction control keeps it at the peak, without
    // it a spinning tyre only finds its sliding grip.
    const float axleShare = front ? (frontCount > 0 ? frontShare / frontCount : 0) : (rearCount > 0 ? (1 - frontShare) / rearCount : 0);
    float drive = driveTorque * axleShare / radius;
    const float peak = friction.forwardExtremumValue * load;
    float forwardSlip = 0;
    if (drive > peak) {
      // Slip is how far the demand exceeds the grip: 5000 N asked of a 4000 N peak gives 0.25. A
      // wheel in the air counts as spinning fully. Traction control hides the slip as well as
      // trimming the force.
      forwardSlip = peak > 0 ? (drive - peak) / peak : 1.f;
      drive = tcs_ ? peak : std::min(drive, friction.forwardAsymptoteValue * load);
      if (tcs_) forwardSlip = 0;
    }
    if (!front && in.handbrake > 0.1f) drive = 0;

    // Brakes, held the same way: ABS at the peak, a locked wheel only at its sliding grip.
    float brake = brakePedal * brakeTorque_ / radius;
    // The stability aid adds 30% of the brake torque to its one wheel, before the grip limit so
    // that it cannot exceed what the tyre holds.
    if (static_cast<int>(i) == espWheel) brake += 0.3f * brakeTorque_ / radius;
    bool locked = false;
    if (brake > peak && brake > 0) {
      if (abs_) {
        brake = peak;
      } else {
        locked = true;
        forwardSlip = std::max(forwardSlip, 1.f);
        brake = friction.forwardAsymptoteValue * load;
      }
    }
    // The handbrake locks the rear wheels whatever ABS does: they slide on their sliding grip.
    if (!front && in.handbrake > 0.1f) {
      // The stronger of foot brake and handbrake counts, not their sum.
      brake = std::max(brake, std::min(in.handbrake * handbrakeTorque_ / radius, friction.forwardAsymptoteValue * load));
      locked = true;
      forwardSlip = std::max(forwardSlip, in.handbrake);
    }
    // Rolling resistance, and the engine holding back a lifted throttle.
    float resistance = kRollingResistance * load;
    // Engine braking reaches only driven wheels with a gear in, and grows with the gear's ratio
    // and the revs.
    if (connected && drive == 0 && axleShare > 0 && brakePedal <= 0.05f) {
      resistance += 0.1f * maxEngineTorque_ * gear.ratio * kFinalDrive * (engineRPM_ / maxEngineRPM_) * axleShare / radius;
    }
    // Drive is a plain amount up to here; direction_ gives it its sign.
    info.m_engineForce = static_cast<btScalar>(direction_ * drive);
    // Bullet takes the brake as an impulse per step, not a force: 3000 N over 0.02 s is 60. It
    // uses the brake only on a wheel without engine force, so a driven wheel gets 0.
    info.m_brake = static_cast<btScalar>((drive != 0 ? 0.f : brake + resistance) * dt);

    // Sideways grip from the slide, less on a locked or handbraked wheel.
    float sidewaysSlip = 0;
    if (onGround) {
      const btVector3 contact = info.m_raycastInfo.m_contactPointWS;
      // Taken at the contact point rather than the car's centre, so a turning car gives each wheel
      // its own slide.
      const glm::vec3 at = ToGlm(chassis.getVelocityInLocalPoint(contact - chassis.getCenterOfMassPosition()));
      const float wheelTurn = glm::radians(front ? steer : 0.f);
      const glm::vec3 wheelForward = glm::angleAxis(wheelTurn, up) * forward;
      const glm::vec3 wheelRight = glm::angleAxis(wheelTurn, up) * right;
      const float rolling = std::abs(glm::dot(at, wheelForward));
      // Sideways over rolling speed: 2 m/s against 10 is a slip of 0.2. The floor of 1 m/s keeps
      // the ratio from blowing up when the car barely moves.
      sidewaysSlip = glm::dot(at, wheelRight) / std::max(rolling, 1.f);
    }
    float grip = Grip(sidewaysSlip, friction.sidewaysExtremumSlip, friction.sidewaysExtremumValue,
                      friction.sidewaysAsymptoteSlip, friction.sidewaysAsymptoteValue);
    if (locked) grip *= 0.5f;
    // Bullet multiplies this by the wheel's suspension force to find the most the tyre can hold.
    info.m_frictionSlip = grip;

    // Toe is mirrored, so the same setting turns left and right wheels opposite ways.
    const float toe = left ? wheel->Toe() : -wheel->Toe();
    wheel->steerAngle_ = (front ? steer : 0.f) + toe;
    info.m_steering = glm::radians(wheel->steerAngle_);
    wheel->forwardSlip_ = forwardSlip;
    wheel->sidewaysSlip_ = sidewaysSlip;
  }

  // Down force grows with speed.
  if (downForce_ > 0 && speedMps > 0) body.AddForce(-up * (downForce_ * speedMps));

  // Steering helper: ease a mild slide back along the nose, keeping the speed.
  if (steeringHelper_ && grounded == static_cast<int>(state.wheels.size()) && grounded > 0 && std::abs(slipAngle) > 0.5f &&
      std::abs(slipAngle) < 60.f) {
    // At 0.02 s a step this takes away 4% of the slip angle. The velocity is turned and not
    // scaled, which keeps the speed.
    const float ease = -glm::radians(slipAngle) * std::min(1.f, 2.f * static_cast<float>(dt));
    velocity = glm::angleAxis(ease, up) * velocity;
    body.SetVelocity(velocity);
  }

  // The vehicle acts before the step rather than as an action after it: its suspension then meets
  // the same step's gravity, and a car at rest reads still.
  if (!chassis.isActive()) return;
  GatherAroundWheels(vehicle, *state.raycaster);
  vehicle.updateVehicle(dt);
  state.raycaster->Forget();
  // The top speed holds over the ground only; what the car falls or climbs off it stays its own.
  const btVector3 after = chassis.getLinearVelocity();
  // Read after the vehicle has run, so the contacts are those of this step.
  const btVector3 normal = GroundNormal(vehicle, state.dynamics->getGravity(), ToBullet(up));
  const btVector3 across = normal * after.dot(normal);
  const btVector3 along = after - across;
  const btScalar limit = topSpeed_ / kKmhPerMetrePerSecond;
  // Example: a limit of 50 m/s with 60 along the ground and 5 downwards leaves 50 and 5. The
  // division is reached only when the speed along the ground exceeds the limit.
  if (along.length2() > limit * limit) chassis.setLinearVelocity(across + along * (limit / along.length()));
}

void CarController::OnUpdate() { UpdateLights(); }

void CarController::OnLateUpdate() {
  // The poses come first because they copy each wheel's ground contact, which the smoke reads.
  UpdateWheelPoses();
  UpdateSmoke();
}

void CarController::UpdateLights() {
  const CarInputs& in = EffectiveInputs();
  const bool blinkOn = std::fmod(static_cast<float>(GetWorld().GetClock().Time()), kIndicatorPeriod) < kIndicatorPeriod / 2;
  const bool braking = in.brake >= 0.1f;
  for (const auto& ref : lights_) {
    VehicleLight* light = ref.Get();
    if (light == nullptr) continue;
    bool lit = false;
    switch (light->Type()) {
      // The low beams stay lit along with the high beams.
      case VehicleLightType::LowBeam: lit = lowBeam_ || highBeam_; break;
      case VehicleLightType::HighBeam: lit = highBeam_; break;
      case VehicleLightType::Brake: lit = braking; break;
      case VehicleLightType::Reverse: lit = direction_ < 0; break;
      case VehicleLightType::IndicatorLeft:
        lit = blinkOn && (indicator_ == IndicatorMode::Left || indicator_ == IndicatorMode::All);
        break;
      case VehicleLightType::IndicatorRight:
        lit = blinkOn && (indicator_ == IndicatorMode::Right || indicator_ == IndicatorMode::All);
        break;
    }
    light->SetLit(lit);
  }
}

namespace {

// Poses a model given in the car's frame. Below the car it goes through local poses, which spares
// the matrix work of world poses every frame; elsewhere through its world pose.
void PoseInCarFrame(Object& model, const Object& car, const glm::vec3& carScale, const glm::vec3& position,
                    const glm::quat& rotation) {
  constexpr int kMaxDepth = 8;
  const Object* chain[kMaxDepth];
  int depth = 0;
  const Object* above = model.Parent();
  // Collects the objects between the model and the car, nearest first. A model outside the car, or
  // with more than eight objects between, ends with above not at the car and takes the world
  // route.
  for (; above != nullptr && above != &car && depth < kMaxDepth; above = above->Parent()) chain[depth++] = above;
  Transform& pose = model.GetTransform();
  if (above != &car) {
    const Transform& frame = car.GetTransform();
    pose.SetPosition(frame.Position() + frame.Rotation() * position);
    pose.SetRotation(frame.Rotation() * rotation);
    return;
  }
  // The car's frame is unscaled; its own scale still stretches everything below it.
  glm::vec3 parentPosition(0.f);
  glm::quat parentRotation(1.f, 0.f, 0.f, 0.f);
  glm::vec3 parentScale = carScale;
  // Walks from the car down to the model's parent, adding up position, rotation and scale as the
  // transforms below the car do.
  for (int i = depth - 1; i >= 0; --i) {
    const Transform& link = chain[i]->GetTransform();
    parentPosition += parentRotation * (parentScale * link.LocalPosition());
    parentRotation = parentRotation * link.LocalRotation();
    parentScale *= link.LocalScale();
  }
  const glm::quat back = glm::inverse(parentRotation);
  // Undoes the parent's pose: take off its position, turn back, then divide by the scale. A target
  // 2 m from a parent scaled by 2 becomes 1 in local units.
  pose.SetLocalPosition(back * (position - parentPosition) / parentScale);
  pose.SetLocalRotation(back * rotation);
}

}  // namespace

void CarController::UpdateWheelPoses() {
  VehicleState& state = *state_;
  if (!state.built) return;
  const glm::vec3 carScale = GetTransform().LossyScale();
  for (std::size_t i = 0; i < state.wheels.size(); ++i) {
    Wheel* wheel = state.wheels[i].Get();
    if (wheel == nullptr) continue;
    const btWheelInfo& info = state.vehicle->getWheelInfo(static_cast<int>(i));
    wheel->grounded_ = info.m_raycastInfo.m_isInContact;
    wheel->suspensionLength_ = static_cast<float>(info.m_raycastInfo.m_suspensionLength);
    // Bullet's rotation keeps growing as the wheel rolls; it is brought into 0 to 360 degrees,
    // also when rolling backwards.
    wheel->spin_ = std::fmod(glm::degrees(static_cast<float>(info.m_rotation)), 360.f);
    if (wheel->spin_ < 0) wheel->spin_ += 360.f;
    Object* model = wheel->Model();
    // Posing the wheel's own object would move the very transform that Build measures its mount
    // point from.
    if (model == nullptr || model == &wheel->GetObject()) continue;
    PoseInCarFrame(*model, GetObject(), carScale, wheel->LocalCenter(), wheel->LocalRotation());
  }
}

void CarController::UpdateSmoke() {
  const bool moving = Speed() > 5.f;
  for (const auto& ref : wheels_) {
    Wheel* wheel = ref.Get();
    if (wheel == nullptr) continue;
    // Forward slip comes as a positive amount while sideways slip has a sign, hence the one
    // absolute value.
    const bool smoking = wheel->IsGrounded() && moving &&
                         (std::abs(wheel->SidewaysSlip()) > 0.25f || wheel->ForwardSlip() > 0.3f);
    // Play and Stop are called only when the state changes, not on each frame.
    if (smoking == wheel->smoking_) continue;
    wheel->smoking_ = smoking;
    // Every surface is ground material 0 until the physics layer tells surfaces apart.
    if (wheel->SmokeParticles().empty()) continue;
    if (render::ParticleSystem* system = wheel->SmokeParticles().front().Get()) {
      if (smoking) {
        system->Play();
      } else {
        system->Stop();
      }
    }
  }
}

}  // namespace engine::vehicle
