#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/vehicle/vehicle_types.h"

namespace engine::render {
class Light;
}

namespace engine::vehicle {

// Marks a light of the car template. The car enables the render light on the same object by its
// state: low beam with the low or the high beam, high beam with the high beam, brake while the brake
// pedal is down, reverse while in reverse, indicators blinking.
class VehicleLight : public Component {
 public:
  VehicleLight() = default;
  explicit VehicleLight(VehicleLightType type) : type_(type) {}

  [[nodiscard]] VehicleLightType Type() const { return type_; }
  void SetType(VehicleLightType type) { type_ = type; }
  // Whether the car has this light lit now.
  [[nodiscard]] bool IsLit() const { return lit_; }

 private:
  friend class CarController;
  void SetLit(bool lit);

  VehicleLightType type_ = VehicleLightType::LowBeam;
  bool lit_ = false;
  // Found once: every car sets every light every frame.
  Ref<render::Light> lamp_;
  bool lampLooked_ = false;
};

}  // namespace engine::vehicle
