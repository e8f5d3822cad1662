#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
namespace ui {
class Image;
class TextLabel;
}  // namespace ui
namespace vehicle {
class CarController;
class Dashboard;
}  // namespace vehicle
}  // namespace engine

namespace game {

// The speed readout: follows the scene's active player vehicle after every frame, so a respawned
// car is shown by itself.
class CarTelemetres : public engine::Component {
 public:
  engine::Ref<engine::ui::TextLabel> _speedText;
  engine::Ref<engine::vehicle::CarController> _vehicle;

 protected:
  void OnLateUpdate() override;
};

// The engine-speed readout: the number, an indicator tinted red in the red zone, and the gear.
class RpmManager : public engine::Component {
 public:
  engine::Ref<engine::vehicle::CarController> vehicle;
  bool autoAssignVehicle = true;
  engine::Ref<engine::vehicle::Dashboard> inputs;
  engine::Ref<engine::ui::TextLabel> RPMLabel;
  engine::Ref<engine::ui::TextLabel> GearLabel;
  engine::Ref<engine::ui::Image> rpmIndicator;
  float redOffset = 500.f;
  float redZoneStartNormalized = 0.95f;

  [[nodiscard]] static bool IsRedZone(float rpm, float maxRPM, float redOffset, float redZoneStartNormalized);

 protected:
  void OnLateUpdate() override;
};

}  // namespace game
