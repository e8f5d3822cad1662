#pragma once

namespace engine {
class World;
}

namespace engine::vehicle {

class CarController;
class ChaseCamera;

// The scene's active player vehicle and its chase camera, one pair per world. Both read as none
// from the moment their object is destroyed (a scene load destroys them with it).
class VehicleManager {
 public:
  [[nodiscard]] static CarController* ActivePlayerVehicle();
  [[nodiscard]] static CarController* ActivePlayerVehicle(World& world);
  // Also points the active camera at it. None clears it.
  static void SetActivePlayerVehicle(CarController* vehicle);
  [[nodiscard]] static ChaseCamera* ActivePlayerCamera();
  [[nodiscard]] static ChaseCamera* ActivePlayerCamera(World& world);
  // A camera given while a vehicle is active follows that vehicle.
  static void SetActivePlayerCamera(ChaseCamera* camera);
};

}  // namespace engine::vehicle
