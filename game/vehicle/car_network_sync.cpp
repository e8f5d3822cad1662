/*
 * Streams one car between clients, with the owner's side writing ticks and every other client's
 * copy reading them. Writing samples the car, sends the appearance string first and then either
 * the bare pose or the whole state, judged against the state last sent in full. Reading checks a
 * tick as a whole before any of it is used, then stores it in received_, which the fixed step
 * turns into movement, inputs, gear, lights and wheel settings. OnStart must run before anything
 * crosses, because it finds the controller that both paths require. The writer's item order and
 * the decoder's reading order are one format and must change together.
 */
#include "game/vehicle/car_network_sync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"
#include "game/core/settings.h"
#include "game/online/net/room_number.h"
#include "game/vehicle/car_manager.h"
#include "services/realtime/room_client.h"
#include "services/realtime/room_stream.h"

namespace game {

namespace {

using services::RoomArray;
using services::RoomValue;
using engine::vehicle::IndicatorMode;

// One NaN or infinity would pass through the easing arithmetic into the copy's transform and stay
// there, since each step starts from the previous position.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Reads the items of one tick in order; the first that is not what the tick needs refuses it.
class TickReader {
 public:
  // Keeps a reference to the array, so the array must outlive the reader.
  explicit TickReader(const RoomArray& items) : items_(items) {}
  [[nodiscard]] bool Ok() const { return ok_; }

  // The four driver inputs may come as text; what does not parse is 0, a non-finite number refuses.
  float Input() {
    // The finite check comes before the conversion so that a bad float refuses the whole tick,
    // while unreadable text merely counts as a released input.
    const RoomValue& value = Next();
    if (value.IsFloat() && !std::isfinite(value.Float())) return Refuse(0.F);
    return RoomNumber(value).value_or(0.F);
  }
  float Number() {
    const auto number = RoomNumber(Next());
    return number ? *number : Refuse(0.F);
  }
  int Int(int min, int max) {
    const RoomValue& value = Next();
    // Refuses an out-of-range value instead of clamping it, so a malformed tick is dropped and not
    // half believed.
    if (!value.IsInt() || value.Int() < min || value.Int() > max) return Refuse(0);
    return value.Int();
  }
  bool Bool() {
    const RoomValue& value = Next();
    return value.IsBool() ? value.Bool() : Refuse(false);
  }
  void Skip() { Next(); }
  glm::vec3 Vector() {
    const RoomValue& value = Next();
    if (!value.IsVector() || !Finite(value.Vector())) return Refuse(glm::vec3(0.F));
    return value.Vector();
  }
  glm::quat Rotation() {
    const RoomValue& value = Next();
    if (!value.IsQuaternion()) return Refuse(glm::quat(1, 0, 0, 0));
    const glm::quat& q = value.Quaternion();
    const float length = glm::length(q);
    // Excludes a near-zero quaternion, which has no direction and would make the division below
    // blow up. The result has unit length, as the slerp in the fixed step needs.
    if (!std::isfinite(length) || length < 1e-6F) return Refuse(glm::quat(1, 0, 0, 0));
    return q / length;
  }

 private:
  // Past the end it hands out the default value without advancing, so a tick cut short is never
  // read out of bounds.
  const RoomValue& Next() { return next_ < items_.size() ? items_[next_++] : null_; }
  template <class T>
  T Refuse(T value) {
    // Reading goes on with the harmless value after a refusal. The flag is never set back to true,
    // so one Ok() check after the last read covers every item.
    ok_ = false;
    return value;
  }

  const RoomArray& items_;
  // Item 0 is the appearance string, which Decode takes itself.
  std::size_t next_ = 1;
  bool ok_ = true;
  const RoomValue null_;
};

// Must mirror IndicatorToWire. The explicit codes keep the wire format independent of the enum's
// own numbering.
IndicatorMode IndicatorFromWire(int value) {
  switch (value) {
    case 1: return IndicatorMode::Right;
    case 2: return IndicatorMode::Left;
    case 3: return IndicatorMode::All;
    default: return IndicatorMode::Off;
  }
}

int IndicatorToWire(IndicatorMode mode) {
  switch (mode) {
    case IndicatorMode::Right: return 1;
    case IndicatorMode::Left: return 2;
    case IndicatorMode::All: return 3;
    case IndicatorMode::Off: break;
  }
  return 0;
}

// The difference must exceed eps, and a NaN on either side counts as no change because the
// comparison is then false.
bool Differs(float a, float b, float eps) { return std::abs(a - b) > eps; }

}  // namespace

int CarNetworkSync::RateForQuality(int quality) {
  if (quality == 0) return 12;
  if (quality == 1) return 15;
  return 20;
}

std::optional<CarStreamTick> CarNetworkSync::Decode(const RoomArray& items) {
  if (items.empty() || !items[0].IsString()) return std::nullopt;
  CarStreamTick tick;
  tick.appearance = items[0].String();
  TickReader read(items);
  // Length alone tells the two kinds apart: a short tick has 4 items (appearance, position,
  // rotation, velocity) and a full one has 23. Adding items to the short tick must not take it
  // past the limit.
  tick.full = items.size() > ShortTickMaxItems;
  if (tick.full) {
    tick.gasInput = read.Input();
    tick.brakeInput = read.Input();
    tick.steerInput = read.Input();
    tick.handbrakeInput = read.Input();
    tick.boostInput = read.Number();
    tick.clutchInput = read.Number();
    // The bounds are only a rough filter; whether this car has such a gear is checked when the
    // gear is applied.
    tick.gear = read.Int(-1, 64);
    // A 0 counts as forward, so the stored direction is only ever -1 or 1.
    tick.direction = read.Int(-1, 1) < 0 ? -1 : 1;
    tick.changingGear = read.Bool();
    tick.semiAutomaticGear = read.Bool();
    // Both items must still be consumed, or the low-beam read below would get the fuel value and
    // refuse the tick.
    read.Skip();  // fuel
    read.Skip();  // engine running
    tick.lowBeamHeadLightsOn = read.Bool();
    tick.highBeamHeadLightsOn = read.Bool();
    tick.indicatorsOn = read.Int(0, 3);
  }
  tick.position = read.Vector();
  tick.rotation = read.Rotation();
  tick.velocity = read.Vector();
  if (tick.full) {
    tick.frontSuspension = read.Number();
    tick.rearSuspension = read.Number();
    tick.frontCamber = read.Number();
    tick.rearCamber = read.Number();
  }
  if (!read.Ok()) return std::nullopt;
  return tick;
}

services::NetworkView* CarNetworkSync::NetworkedView() const { return _carManager ? _carManager->View() : nullptr; }

void CarNetworkSync::OnStart() {
  if (!_carManager) _carManager = GetObject().GetComponent<CarManager>();
  _controller = GetObject().GetComponent<engine::vehicle::CarController>();
  _body = GetObject().GetComponent<engine::physics::Rigidbody>();
  services::NetworkView* view = NetworkedView();
  if (view == nullptr) return;
  const Settings* settings = Settings::Instance();
  // Without settings the quality counts as 0, which gives the lowest rate, 12.
  const int rate = RateForQuality(settings != nullptr ? static_cast<int>(settings->Data.Quality) : 0);
  services::RoomClient& client = services::RoomClient::Of(GetWorld());
  client.SetSendRate(rate);
  client.SetSerializationRate(rate);
  // Fills received_ from the car itself, so if a short tick arrives first, the gear, lights and
  // suspension applied with it are the car's own values and not zeros.
  GetValues();
  // The owner decides when its car may boost; a copy burns NOS whenever the stream says so, which
  // is what lights its flame.
  if (!view->IsMine() && _controller) _controller->SetNosEnabled(true);
  GetObject().SetName(GetObject().Name() + std::to_string(view->ViewId()));
}

CarStreamTick CarNetworkSync::ReadCar() const {
  CarStreamTick tick;
  tick.full = true;
  if (!_controller) return tick;
  const engine::vehicle::CarController& car = *_controller;
  // What the car drives by now, a held drive included.
  const engine::vehicle::CarInputs& inputs = car.EffectiveInputs();
  tick.gasInput = inputs.throttle;
  tick.brakeInput = inputs.brake;
  tick.steerInput = inputs.steer;
  tick.handbrakeInput = inputs.handbrake;
  tick.boostInput = inputs.boost;
  tick.clutchInput = inputs.clutch;
  tick.gear = car.CurrentGear();
  tick.direction = car.Direction();
  tick.changingGear = car.IsChangingGear();
  tick.semiAutomaticGear = false;  // the controller has no semi-automatic gearbox
  tick.lowBeamHeadLightsOn = car.LowBeam();
  tick.highBeamHeadLightsOn = car.HighBeam();
  tick.indicatorsOn = IndicatorToWire(car.Indicator());
  tick.position = GetTransform().Position();
  tick.rotation = GetTransform().Rotation();
  tick.velocity = _body ? _body->Velocity() : glm::vec3(0.F);
  // The left wheel stands for its whole axle. If there is none, both values stay 0.
  if (const auto* front = car.WheelAt(engine::vehicle::WheelPosition::FrontLeft)) {
    tick.frontSuspension = front->SuspensionDistance();
    tick.frontCamber = front->Camber();
  }
  if (const auto* rear = car.WheelAt(engine::vehicle::WheelPosition::RearLeft)) {
    tick.rearSuspension = rear->SuspensionDistance();
    tick.rearCamber = rear->Camber();
  }
  return tick;
}

void CarNetworkSync::GetValues() {
  received_ = ReadCar();
  SnapshotPrev();
}

// Called after each full tick but not after a short one, so slow drift adds up: steering that
// moves 0.015 per tick is below EPS_INPUT at first, but reaches 0.03 on the second tick and
// triggers a full one.
void CarNetworkSync::SnapshotPrev() { prev_ = ReadCar(); }

bool CarNetworkSync::HasSignificantChanges() const {
  // Position, rotation and velocity are left out because even a short tick carries them; comparing
  // them would make nearly every tick of a moving car a full one.
  const CarStreamTick now = ReadCar();
  const CarStreamTick& p = prev_;
  return Differs(now.gasInput, p.gasInput, EPS_INPUT) || Differs(now.brakeInput, p.brakeInput, EPS_INPUT) ||
         Differs(now.steerInput, p.steerInput, EPS_INPUT) || Differs(now.handbrakeInput, p.handbrakeInput, EPS_INPUT) ||
         Differs(now.boostInput, p.boostInput, EPS_INPUT) || Differs(now.clutchInput, p.clutchInput, EPS_INPUT) ||
         now.gear != p.gear || now.direction != p.direction || now.changingGear != p.changingGear ||
         now.semiAutomaticGear != p.semiAutomaticGear || now.lowBeamHeadLightsOn != p.lowBeamHeadLightsOn ||
         now.highBeamHeadLightsOn != p.highBeamHeadLightsOn || now.indicatorsOn != p.indicatorsOn ||
         Differs(now.frontSuspension, p.frontSuspension, EPS_SUSP) ||
         Differs(now.rearSuspension, p.rearSuspension, EPS_SUSP) ||
         Differs(now.frontCamber, p.frontCamber, EPS_CAMBER) || Differs(now.rearCamber, p.rearCamber, EPS_CAMBER);
}

void CarNetworkSync::OnSerializeView(services::RoomStream& stream) {
  if (!_controller || !_carManager || NetworkedView() == nullptr) return;
  if (stream.IsWriting()) {
    SendDataToServer(stream);
  } else {
    ReceiveDataFromServer(stream);
  }
}

void CarNetworkSync::SendDataToServer(services::RoomStream& stream) {
  // Counts before the test, so the first tick is number 1 and the periodic full ones are 10, 20
  // and so on. They bring a copy that missed a change up to date.
  ++sendCounter;
  _carManager->SendDataToServer(stream);
  if (sendCounter % FullTickEvery == 0 || HasSignificantChanges()) {
    const CarStreamTick now = ReadCar();
    // From here the order and types must match the reads in Decode; a swapped pair of differing
    // types makes receivers drop the tick, and a swapped pair of like types goes unnoticed.
    stream.SendNext(now.gasInput);
    stream.SendNext(now.brakeInput);
    stream.SendNext(now.steerInput);
    stream.SendNext(now.handbrakeInput);
    stream.SendNext(now.boostInput);
    stream.SendNext(now.clutchInput);
    stream.SendNext(now.gear);
    stream.SendNext(now.direction);
    stream.SendNext(now.changingGear);
    stream.SendNext(now.semiAutomaticGear);
    stream.SendNext(_controller->Fuel());
    stream.SendNext(true);  // the engine runs while the car is in a room
    stream.SendNext(now.lowBeamHeadLightsOn);
    stream.SendNext(now.highBeamHeadLightsOn);
    stream.SendNext(now.indicatorsOn);
    stream.SendNext(now.position);
    stream.SendNext(now.rotation);
    stream.SendNext(now.velocity);
    stream.SendNext(now.frontSuspension);
    stream.SendNext(now.rearSuspension);
    stream.SendNext(now.frontCamber);
    stream.SendNext(now.rearCamber);
    SnapshotPrev();
    return;
  }
  stream.SendNext(GetTransform().Position());
  stream.SendNext(GetTransform().Rotation());
  stream.SendNext(_body ? _body->Velocity() : glm::vec3(0.F));
}

void CarNetworkSync::ReceiveDataFromServer(const services::RoomStream& stream) {
  // Observers before this one (the race request's name) have read theirs; the rest is the tick.
  const RoomArray& items = stream.Items();
  // Decode expects the appearance at index 0, so items already read are cut off. With 5 items and
  // 1 read, the last 4 are copied and decoded as a short tick; with none read, the copy is
  // avoided.
  std::optional<CarStreamTick> tick =
      stream.Remaining() == items.size()
          ? Decode(items)
          : Decode(RoomArray(items.end() - static_cast<std::ptrdiff_t>(stream.Remaining()), items.end()));
  if (!tick) return;  // a broken tick is superseded by the next
  _carManager->ReceiveDataFromServer(tick->appearance);
  if (tick->full) {
    received_ = *tick;
  } else {
    // Only the pose is replaced, so the copy keeps driving with the inputs, gear and lights of the
    // last full tick.
    received_.position = tick->position;
    received_.rotation = tick->rotation;
    received_.velocity = tick->velocity;
  }
  // The arrival time on this client's clock, from which the fixed step measures how far to
  // extrapolate.
  updateTime = GetWorld().GetClock().Time();
  _hasTick = true;
}

void CarNetworkSync::OnFixedUpdate() {
  if (!_controller) return;
  const services::NetworkView* view = NetworkedView();
  if (view == nullptr || !services::RoomClient::Of(GetWorld()).IsConnectedAndReady()) return;
  isMine = view->IsMine();
  engine::vehicle::CarController& car = *_controller;
  // Handed over only when the owner changes, not every step: what switched the own car's control
  // off meanwhile (the stop past the duel's finish) must stay.
  if (_controlsHandedToOwner != isMine) {
    car.SetExternalController(!isMine);
    car.SetCanControl(isMine);
    _controlsHandedToOwner = isMine;
  }
  if (isMine || !_hasTick) return;

  const double dt = GetWorld().GetClock().DeltaTime();
  // The share of the remaining gap closed in this step: 0.02 s gives 0.1. The cap at 1 keeps a
  // step longer than 0.2 s from overshooting the target.
  const float k = std::clamp(static_cast<float>(dt * 5), 0.F, 1.F);
  engine::Transform& transform = GetTransform();
  const glm::vec3 position = transform.Position();
  if (glm::distance(position, received_.position) < SnapDistance) {
    // When ticks stop coming, the lead stops growing: at 20 m/s the target stays 10 m past the
    // last received position.
    const double since = std::clamp(GetWorld().GetClock().Time() - updateTime, 0.0, MaxExtrapolation);
    const glm::vec3 target = received_.position + received_.velocity * static_cast<float>(since);
    transform.SetPosition(position + (target - position) * k);
    transform.SetRotation(glm::slerp(transform.Rotation(), received_.rotation, k));
  } else {
    transform.SetPosition(received_.position);
    transform.SetRotation(received_.rotation);
  }
  if (_body) _body->SetVelocity(_body->Velocity() + (received_.velocity - _body->Velocity()) * k);

  car.SetThrottle(received_.gasInput);
  car.SetBrake(received_.brakeInput);
  car.SetSteer(received_.steerInput);
  car.SetHandbrake(received_.handbrakeInput);
  car.SetBoost(received_.boostInput);
  car.SetClutch(received_.clutchInput);
  // Reverse is told by direction, not by gear number. The checks avoid asking for a shift on every
  // step, and a gear this car lacks is ignored: with 6 gears, a received 7 leaves the current gear
  // alone.
  if (received_.direction < 0) {
    if (!car.IsReverse()) car.ShiftToReverse();
  } else if (received_.gear >= 0 && received_.gear < static_cast<int>(car.Gears().size()) &&
             (car.IsReverse() || car.CurrentGear() != received_.gear)) {
    car.ShiftToGear(received_.gear);
  }
  car.SetLowBeam(received_.lowBeamHeadLightsOn);
  car.SetHighBeam(received_.highBeamHeadLightsOn);
  car.SetIndicator(IndicatorFromWire(received_.indicatorsOn));
  // Sets just the front-left and rear-left wheels, the same two that ReadCar samples.
  if (auto* front = car.WheelAt(engine::vehicle::WheelPosition::FrontLeft)) {
    front->SetSuspensionDistance(received_.frontSuspension);
    front->SetCamber(received_.frontCamber);
  }
  if (auto* rear = car.WheelAt(engine::vehicle::WheelPosition::RearLeft)) {
    rear->SetSuspensionDistance(received_.rearSuspension);
    rear->SetCamber(received_.rearCamber);
  }
}

}  // namespace game
