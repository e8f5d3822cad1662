#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_callbacks.h"

namespace engine::physics {
class Rigidbody;
}
namespace engine::vehicle {
class CarController;
}

namespace game {

class CarManager;

// One stream tick of a car as it crossed the wire: the appearance string, then either only the
// pose (a short tick) or the driver's inputs, gear, lights, pose and left wheels too (a full one).
struct CarStreamTick {
  std::string appearance;
  bool full = false;
  float gasInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0, boostInput = 0, clutchInput = 0;
  int gear = 0;
  int direction = 1;
  bool changingGear = false, semiAutomaticGear = false;
  bool lowBeamHeadLightsOn = false, highBeamHeadLightsOn = false;
  int indicatorsOn = 0;  // off 0, right 1, left 2, all 3
  glm::vec3 position{0.F};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 velocity{0.F};
  float frontSuspension = 0, rearSuspension = 0, frontCamber = 0, rearCamber = 0;
};

// Streams the own car to the room and steers every other player's copy toward what it receives:
// eased within 15 m, snapped beyond, extrapolated along the received velocity for at most 0.5 s.
// A full tick goes out every tenth tick and whenever the inputs or state changed noticeably. It idles
// on a car the room did not make.
class CarNetworkSync : public services::RoomCallbacks, public services::StreamObserver {
 public:
  static constexpr float EPS_INPUT = 0.02F;
  static constexpr float EPS_SUSP = 0.0025F;
  static constexpr float EPS_CAMBER = 0.05F;
  static constexpr int FullTickEvery = 10;
  // A tick of this many items or fewer is a short one.
  static constexpr std::size_t ShortTickMaxItems = 10;
  static constexpr float SnapDistance = 15.F;
  static constexpr double MaxExtrapolation = 0.5;

  engine::Ref<CarManager> _carManager;

  // None for a tick the car cannot take whole: a wrong type or a number that is not finite.
  [[nodiscard]] static std::optional<CarStreamTick> Decode(const services::RoomArray& items);
  // The client-wide rate of every car by the quality setting: 12 Low, 15 Middle, 20 else.
  [[nodiscard]] static int RateForQuality(int quality);

  void OnSerializeView(services::RoomStream& stream) override;

  void GetValues();
  void SnapshotPrev();
  [[nodiscard]] bool HasSignificantChanges() const;

  [[nodiscard]] bool IsMine() const { return isMine; }
  [[nodiscard]] int SendCounter() const { return sendCounter; }
  [[nodiscard]] const CarStreamTick& Received() const { return received_; }

 protected:
  void OnStart() override;
  void OnFixedUpdate() override;

 private:
  // The car's state now, as a full tick would carry it.
  [[nodiscard]] CarStreamTick ReadCar() const;
  void SendDataToServer(services::RoomStream& stream);
  void ReceiveDataFromServer(const services::RoomStream& stream);
  [[nodiscard]] services::NetworkView* NetworkedView() const;

  engine::Ref<engine::vehicle::CarController> _controller;
  engine::Ref<engine::physics::Rigidbody> _body;
  bool isMine = false;
  // Whose the controls were last handed to: the owner's (true) or the stream's.
  std::optional<bool> _controlsHandedToOwner;
  CarStreamTick received_;
  double updateTime = 0;
  bool _hasTick = false;
  CarStreamTick prev_;
  int sendCounter = 0;
};

}  // namespace game
