#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "engine/ui/pointer_handler.h"
#include "engine/vehicle/touch_control.h"

namespace engine {
namespace ui {
class Button;
class Image;
class Slider;
}  // namespace ui
namespace vehicle {
class CarController;
class ChaseCamera;
}  // namespace vehicle
}  // namespace engine

namespace game {

class RadialBlurFeature;

// One on-screen driving control: touch becomes a smoothed 0..1 `input` that the touch layer reads.
// On a boost button it also keeps the NOS gauge and, while the car really boosts, widens the
// chase camera and raises the radial blur; otherwise it eases both back. Boosting is a small
// state machine: not boosting <-> boosting, each change held back by a debouncer (0.05 s on,
// 0.15 s off). Inert in the garage.
class DriveInputButton : public engine::vehicle::TouchControl, public engine::ui::IPointerHandler {
 public:
  engine::Ref<engine::vehicle::ChaseCamera> Cam;
  engine::Ref<RadialBlurFeature> radialBlur;
  engine::Ref<engine::vehicle::CarController> car;
  bool useCarNos = true;
  float carNosMax = 100.f;
  float blurOn = 0.6f;
  float blurOff = 0.f;
  float blurSpeedOn = 5.f;
  float blurSpeedOff = 2.f;
  int samples = 18;
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Slider> slider;
  bool pressing = false;
  bool debugLogs = false;
  bool logStateChangesOnly = true;
  bool affectFOV = true;
  bool disableNosEffectOnLow = true;
  bool stabilizeNOS = true;
  float boostOnThreshold = 0.75f;
  float boostOffThreshold = 0.6f;
  float debounceOnSeconds = 0.05f;
  float debounceOffSeconds = 0.15f;
  bool autoResolveLocalCar = true;
  float carResolveTimeout = 8.f;
  float carResolvePeriod = 0.25f;
  bool gateByCarBoost = true;
  engine::Ref<engine::ui::Image> nosFillImage;
  float nosCapacity = 1.f;
  float nosAmount = 1.f;
  float nosConsumePerSec = 0.4f;
  float nosRegenPerSec = 0.15f;
  bool regenOnlyWhenNotPressing = true;
  bool blockNOSWhenEmpty = true;
  float nosEmptyThreshold01 = 0.04f;

  // The touch layer's world-wide button rates.
  [[nodiscard]] static float Sensitivity();
  [[nodiscard]] static float Gravity();

  void OnPointerDown() override;
  void OnPointerUp() override;

  bool IsCarBoosting();
  void UpdateNosUI();
  bool TryResolveBlurFeature();
  [[nodiscard]] bool IsLowQuality() const;
  bool TryFindLocalCar(engine::vehicle::CarController*& controller) const;
  [[nodiscard]] static float SmoothBlurAmount(float current, float target, float speed, float dt);

  void SetNosNormalized(float normalized);
  void SetNosAbsolute(float current, float capacity);
  void AddNos(float delta);

  [[nodiscard]] bool IsResolvingCar() const { return _carResolveCo.IsRunning(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  engine::Routine ResolveCarRoutine();
  void StartCarSearch();
  // Debounces `raw` against the latched value; returns the value to act on.
  bool Debounce(bool raw, bool& latched, float& timer, float frameTime) const;
  [[nodiscard]] float FrameTime() const;
  void EaseBlur(float target, float speed, float frameTime);
  void Log(const std::string& text) const;

  bool _prevPressing = false;
  double _dbgNextLogTime = 0;
  std::string _dbgTag;
  bool _boostLatched = false;
  float _boostDebounceT = 0.f;
  bool _nosLatched = false;
  float _nosDebounceT = 0.f;
  engine::RoutineHandle _carResolveCo;
};

}  // namespace game
