#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/vehicle/vehicle_types.h"

namespace engine::vehicle {

class TouchControl;

// How the player steers on a phone.
enum class MobileInputMode { TouchButtons, SteeringWheel };

// The on-screen driving layer. Every frame it reads each of its controls (0 for one that is
// missing or whose object is inactive) and writes the scene's active player vehicle's inputs:
// gas, brake, handbrake and NOS as they are, steering from the left and right buttons or from
// the steering wheel by the input mode. A vehicle that does not take player input is left alone.
class TouchInput : public Component {
 public:
  // World-wide settings of the on-screen controls.
  [[nodiscard]] static MobileInputMode InputMode();
  static void SetInputMode(MobileInputMode mode);
  // Per second: how fast a held button's input rises and a released one's falls.
  [[nodiscard]] static float Sensitivity();
  static void SetSensitivity(float perSecond);
  [[nodiscard]] static float Gravity();
  static void SetGravity(float perSecond);

  Ref<TouchControl> gas;
  Ref<TouchControl> brake;
  Ref<TouchControl> left;
  Ref<TouchControl> right;
  Ref<TouchControl> handbrake;
  Ref<TouchControl> nos;
  Ref<TouchControl> steeringWheel;
  // The steering-wheel layout's own boost, shown and hidden with the wheel; the boost is the
  // stronger of the two.
  Ref<TouchControl> steeringWheelNos;

  // While this says yes the steering buttons and the wheel stay hidden (the game's duel rule);
  // otherwise the input mode shows either the buttons or the wheel. Asked at enable and every frame.
  std::function<bool()> hideSteeringControls;

  // What the controls ask for now (also without an active vehicle).
  [[nodiscard]] CarInputs ReadInputs() const;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void ShowControls();
};

}  // namespace engine::vehicle
