#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::vehicle {

class CarController;

// The dashboard's values of one car, read live: its own vehicle when set, else (with auto
// assign) the scene's active player vehicle. Every value is 0 or false without a vehicle.
class Dashboard : public Component {
 public:
  Ref<CarController> vehicle;
  bool autoAssignVehicle = true;

  [[nodiscard]] CarController* Vehicle() const;
  [[nodiscard]] float RPM() const;
  [[nodiscard]] float MaxRPM() const;
  [[nodiscard]] float KMH() const;
  // 0 = first gear.
  [[nodiscard]] int Gear() const;
  // 1 forward, -1 reverse.
  [[nodiscard]] int Direction() const;
  [[nodiscard]] bool NGear() const;
  [[nodiscard]] bool ChangingGear() const;
};

}  // namespace engine::vehicle
