/*
 * Turns a touch on a pedal, slider or boost button into an input between 0 and 1, and drives the
 * NOS gauge, chase camera and radial blur from it. Pointer events only set the pressing flag;
 * OnLateUpdate does the work once a frame. Enabling looks for the chase camera, then the player's
 * car, then the blur feature, because the later searches start from the camera. A car that is not
 * there yet is polled for by a routine, and a blur feature not found is looked for again each
 * frame. The reserve comes from the car or, without one, from the button's own amount.
 */
#include "game/vehicle/drive_input_button.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/touch_input.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/radial_blur_feature.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

using engine::vehicle::CarController;

namespace {

// The steps are degrees per second: at 140 the widening from 72 to 88 takes about 0.11 s, and at
// 180 the way back about 0.09 s.
constexpr float kBoostMaximumFOV = 88.f;
constexpr float kBoostFOVStep = 140.f;
constexpr float kRestMaximumFOV = 72.f;
constexpr float kRestMaximumFOVStep = 180.f;
constexpr float kRestMinimumFOV = 42.f;
constexpr float kRestMinimumFOVStep = 90.f;
constexpr double kTickLogPeriod = 0.5;
// Keeps capacities above zero, as they are used as divisors.
constexpr float kLeastCapacity = 0.0001f;
constexpr float kLeastBlur = 0.001f;

// Any scene whose name contains "Main" counts as the garage, so a driving scene must not have it
// in its name.
bool InGarage(engine::World& world) { return world.Scenes().ActiveSceneName().find("Main") != std::string::npos; }

// Lands exactly on the target once it is within one step, so the value never swings around it:
// from 72 towards 88 by 2.8 gives 74.8, while from 87 it gives 88.
float MoveTowards(float current, float target, float step) {
  return std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
}

// An own car: outside a room, or its network view is this client's.
bool IsOwnCar(const CarController& controller) {
  // The car manager's answer wins where there is one; the network view is asked only for cars
  // without a manager.
  if (const auto* manager = controller.GetObject().GetComponentInParent<CarManager>(true)) return manager->IsOwnCar();
  const auto* view = controller.GetObject().GetComponentInParent<services::NetworkView>(true);
  if (view == nullptr) return true;
  engine::World& world = controller.GetWorld();
  if (!services::RoomClient::IsInstalled(world) || !services::RoomClient::Of(world).InRoom()) return true;
  return view->IsMine();
}

// Prefers the camera under the chase camera and falls back to the main camera, so the result may
// still be null.
engine::render::Camera* ViewCamera(const engine::vehicle::ChaseCamera* chase) {
  if (chase != nullptr) {
    if (auto* camera = chase->GetObject().GetComponentInChildren<engine::render::Camera>(true)) return camera;
  }
  return engine::render::Camera::Main();
}

}  // namespace

float DriveInputButton::Sensitivity() { return engine::vehicle::TouchInput::Sensitivity(); }
float DriveInputButton::Gravity() { return engine::vehicle::TouchInput::Gravity(); }

void DriveInputButton::Log(const std::string& text) const { engine::LogInfo(_dbgTag + " " + text); }

// Real frame time, for the blur and the debouncers, so slow motion does not stretch them. The
// field of view, the NOS amount and the input ramps use the scaled time instead.
float DriveInputButton::FrameTime() const {
  const engine::Clock& clock = GetWorld().GetClock();
  const double unscaled = clock.UnscaledDeltaTime();
  return static_cast<float>(unscaled != 0 ? unscaled : clock.DeltaTime());
}

void DriveInputButton::OnCreate() {
  button = GetObject().GetComponent<engine::ui::Button>();
  slider = GetObject().GetComponent<engine::ui::Slider>();
  _dbgTag = "[DriveInputButton][" + GetObject().Name() + "]";
}

void DriveInputButton::OnEnable() {
  engine::World& world = GetWorld();
  if (InGarage(world)) {
    if (debugLogs) Log("inert in the garage scene");
    return;
  }
  if (debugLogs) {
    const engine::render::Camera* camera = ViewCamera(Cam.Get());
    Log(fmt::format("pipeline=Custom cam={} feature={} button={} slider={}", camera != nullptr ? camera->GetObject().Name() : "null",
                    static_cast<bool>(radialBlur), button ? "yes" : "no", slider ? "yes" : "no"));
  }
  // The camera is settled before the car search, which looks among the camera's children first and
  // may measure distances from it.
  if (!Cam) Cam = engine::vehicle::VehicleManager::ActivePlayerCamera();
  if (!Cam) Cam = world.FindObjectOfType<engine::vehicle::ChaseCamera>();
  if (!car) {
    CarController* found = nullptr;
    if (TryFindLocalCar(found)) {
      car = found;
    } else if (autoResolveLocalCar) {
      StartCarSearch();
    }
  }
  if (!TryResolveBlurFeature() && debugLogs) {
    Log("RadialBlurFeature not found on camera renderer (will rely on manual assignment)");
  }
  input = 0.f;
  pressing = false;
  if (radialBlur) radialBlur->runtimeSamples = std::clamp(samples, 2, 24);
  if (slider) slider->SetValueWithoutNotify(0.f);
  // The capacity is raised first because it is the upper bound of the clamp below, which must not
  // be less than the lower one.
  nosCapacity = std::max(nosCapacity, kLeastCapacity);
  nosAmount = std::clamp(nosAmount, 0.f, nosCapacity);
  UpdateNosUI();
}

// Releases the control at once, since a pointer-up may not reach a disabled button, and stops the
// search so that it cannot set the car later.
void DriveInputButton::OnDisable() {
  if (_carResolveCo.IsRunning()) StopRoutine(_carResolveCo);
  _carResolveCo = {};
  input = 0.f;
  pressing = false;
  if (slider) slider->SetValueWithoutNotify(0.f);
}

void DriveInputButton::OnPointerDown() { pressing = true; }

void DriveInputButton::OnPointerUp() {
  pressing = false;
  if (debugLogs) Log("POINTER UP");
}

// One search at a time: a second request while one is running is dropped.
void DriveInputButton::StartCarSearch() {
  if (_carResolveCo.IsRunning()) return;
  _carResolveCo = StartRoutine(ResolveCarRoutine());
}

// Polls until a car is found, one is assigned from elsewhere, or the timeout is reached. With 8 s
// and a 0.25 s period that is at most 32 tries. The period must be above zero, or elapsed would
// never grow.
engine::Routine DriveInputButton::ResolveCarRoutine() {
  float elapsed = 0.f;
  while (elapsed < carResolveTimeout && !car) {
    CarController* found = nullptr;
    if (TryFindLocalCar(found)) {
      car = found;
      if (debugLogs) Log("Resolved local car: " + found->GetObject().Name());
      break;
    }
    co_await engine::WaitSeconds(carResolvePeriod);
    elapsed += carResolvePeriod;
  }
  // Reached after a find and after a timeout alike. After a timeout OnLateUpdate does not start
  // another search; the next enabling does.
  _carResolveCo = {};
}

// Tries the surest evidence first: an own car under the chase camera, then one whose network view
// is ours, then the only own car, then the own car nearest to the view. The controller is null
// whenever the result is false.
bool DriveInputButton::TryFindLocalCar(CarController*& controller) const {
  controller = nullptr;
  if (Cam) {
    for (CarController* child : Cam->GetObject().GetComponentsInChildren<CarController>(true)) {
      if (IsOwnCar(*child)) {
        controller = child;
        return true;
      }
    }
  }
  std::vector<CarController*> own;
  for (CarController* candidate : GetWorld().FindObjectsOfType<CarController>(true)) {
    if (IsOwnCar(*candidate)) own.push_back(candidate);
  }
  // In a room another player's car is never taken: the search goes on until ours exists.
  if (own.empty()) return false;
  // IsOwnCar also accepts cars without a network view, so a car positively marked as ours goes
  // before those.
  for (CarController* candidate : own) {
    const auto* view = candidate->GetObject().GetComponentInParent<services::NetworkView>(true);
    if (view != nullptr && view->IsMine()) {
      controller = candidate;
      return true;
    }
  }
  if (own.size() == 1) {
    controller = own.front();
    return true;
  }
  const engine::render::Camera* camera = ViewCamera(Cam.Get());
  // Several own cars and no camera to measure from: better no car than an arbitrary one.
  if (camera == nullptr) return false;
  const glm::vec3 from = camera->GetTransform().Position();
  float nearest = std::numeric_limits<float>::infinity();
  for (CarController* candidate : own) {
    const float distance = glm::distance(from, candidate->GetTransform().Position());
    if (distance < nearest) {
      nearest = distance;
      controller = candidate;
    }
  }
  return controller != nullptr;
}

// Asks the renderer of the current view first, then takes the first renderer that has the pass. A
// feature already set, by hand or by an earlier search, is kept.
bool DriveInputButton::TryResolveBlurFeature() {
  if (radialBlur) return true;
  engine::World& world = GetWorld();
  auto& pipeline = engine::render::RenderPipeline::Of(world);
  if (engine::render::Camera* camera = ViewCamera(Cam.Get())) {
    if (auto* feature = pipeline.RendererFor(*camera).FindPass<RadialBlurFeature>()) {
      radialBlur = feature;
      if (debugLogs) Log("Resolved RadialBlurFeature via renderer: " + feature->Name());
      return true;
    }
  }
  for (int index = 0; index < pipeline.RendererCount(); ++index) {
    if (auto* feature = pipeline.RendererAt(index)->FindPass<RadialBlurFeature>()) {
      radialBlur = feature;
      if (debugLogs) Log("Resolved RadialBlurFeature via Resources: " + feature->Name());
      return true;
    }
  }
  return false;
}

bool DriveInputButton::IsLowQuality() const { return RadialBlurFeature::IsLowQuality(GetWorld()); }

// Closes a share of the remaining gap that depends on the time passed, so the easing looks alike
// at different frame rates. The time is capped at 1/30 s to keep a long frame from jumping, and
// the speed is at least 1. From 0 towards 0.6 at speed 5, a frame of 1/30 s or longer closes about
// 15 percent and gives 0.09.
float DriveInputButton::SmoothBlurAmount(float current, float target, float speed, float dt) {
  const float factor = std::clamp(1.f - std::exp(-std::max(speed, 1.f) * std::min(dt, 1.f / 30.f)), 0.f, 1.f);
  return current + (target - current) * factor;
}

// The caller must have checked radialBlur.
void DriveInputButton::EaseBlur(float target, float speed, float frameTime) {
  radialBlur->runtimeSamples = std::clamp(samples, 2, 24);
  radialBlur->runtimeAmount = SmoothBlurAmount(radialBlur->runtimeAmount, target, speed, frameTime);
}

// The timer measures how long raw has disagreed with the latch without a break; one frame of
// agreement sets it back to zero. With 0.02 s frames, a change to on passes in the third frame
// (0.06 s) and a change to off in the eighth (0.16 s).
bool DriveInputButton::Debounce(bool raw, bool& latched, float& timer, float frameTime) const {
  if (raw == latched) {
    timer = 0.f;
    return raw;
  }
  timer += frameTime;
  if (timer >= (raw ? debounceOnSeconds : debounceOffSeconds)) {
    latched = raw;
    timer = 0.f;
    return raw;
  }
  return latched;
}

// Not a plain query: with stabilizing on, each call adds a frame's time to the debounce timer.
// With the gate off, the press and the reserve alone decide.
bool DriveInputButton::IsCarBoosting() {
  if (!gateByCarBoost) return true;
  if (!car) return false;
  const float boost = car->Boost();
  const float a = std::isfinite(boost) ? boost : 0.f;
  if (!stabilizeNOS) return a >= boostOnThreshold;
  // Two thresholds keep a boost near the limit from flickering: at 0.7 a running boost goes on,
  // but a new one does not start until 0.75.
  const bool raw = a >= (_boostLatched ? boostOffThreshold : boostOnThreshold);
  return Debounce(raw, _boostLatched, _boostDebounceT, FrameTime());
}

void DriveInputButton::UpdateNosUI() {
  if (!nosFillImage) return;
  const float ratio = useCarNos && car ? car->NosAmount() / std::max(carNosMax, kLeastCapacity)
                                       : nosAmount / std::max(nosCapacity, kLeastCapacity);
  const float clamped = std::clamp(ratio, 0.f, 1.f);
  // At or below the threshold the gauge shows empty, matching the point where boosting is blocked:
  // 3 of 100 gives 0.03, under 0.04, and is drawn as 0.
  nosFillImage->SetFillAmount(clamped > nosEmptyThreshold01 ? clamped : 0.f);
}

// Sets a share of the present capacity: 0.5 of a capacity of 2 stores 1.
void DriveInputButton::SetNosNormalized(float normalized) {
  nosCapacity = std::max(nosCapacity, kLeastCapacity);
  nosAmount = std::clamp(normalized, 0.f, 1.f) * nosCapacity;
  UpdateNosUI();
}

void DriveInputButton::SetNosAbsolute(float current, float capacity) {
  nosCapacity = std::max(capacity, kLeastCapacity);
  nosAmount = std::clamp(current, 0.f, nosCapacity);
  UpdateNosUI();
}

// A negative delta spends. The clamp relies on a capacity that is already positive, as OnEnable
// and both setters leave it.
void DriveInputButton::AddNos(float delta) {
  nosAmount = std::clamp(nosAmount + delta, 0.f, nosCapacity);
  UpdateNosUI();
}

// Runs in a fixed order: garage check, finding what is missing, the disabled control, the boost
// decision, then input and camera effect. Each early return also skips the steps after it.
void DriveInputButton::OnLateUpdate() {
  engine::World& world = GetWorld();
  const float frameTime = FrameTime();
  const auto dt = static_cast<float>(world.GetClock().DeltaTime());
  if (InGarage(world)) {
    // Fades out blur left on the feature. The easing only approaches zero, so it stops once the
    // amount is too small to matter.
    if (radialBlur && radialBlur->runtimeAmount > kLeastBlur) {
      radialBlur->runtimeAmount = SmoothBlurAmount(radialBlur->runtimeAmount, 0.f, blurSpeedOff, frameTime);
    }
    pressing = false;
    input = 0.f;
    return;
  }
  if (!radialBlur) TryResolveBlurFeature();
  // Dropping the car makes this frame fall back to the button's own reserve until the search finds
  // ours.
  if (useCarNos && car && !IsOwnCar(*car)) {
    if (debugLogs) Log("Car '" + car->GetObject().Name() + "' is not mine, re-resolving...");
    car = nullptr;
    if (autoResolveLocalCar) StartCarSearch();
  }
  if (debugLogs) {
    const engine::render::Camera* camera = ViewCamera(Cam.Get());
    const std::string cameraName = camera != nullptr ? camera->GetObject().Name() : "null";
    const float amount = radialBlur ? radialBlur->runtimeAmount : -1.f;
    if (!logStateChangesOnly) {
      if (world.GetClock().RealTime() >= _dbgNextLogTime) {
        _dbgNextLogTime = world.GetClock().RealTime() + kTickLogPeriod;
        const char* buttonState = !button ? "btn:none" : button->Interactable() ? "btn:on" : "btn:off";
        const char* sliderState = !slider ? "sld:none" : slider->Interactable() ? "sld:on" : "sld:off";
        Log(fmt::format("tick pressing={0} input={1:.2f} cam={2} feature={3} amt={4:.3f} carBoost={5} {6} {7}", pressing,
                        input, cameraName, static_cast<bool>(radialBlur), amount, car ? IsCarBoosting() : false,
                        buttonState, sliderState));
      }
    } else if (pressing != _prevPressing) {
      Log(fmt::format("state={0} cam={1} amt={2:.3f}", pressing ? "DOWN" : "UP", cameraName, amount));
      _prevPressing = pressing;
    }
  }
  // Low quality only turns off the camera effect: a press then takes the last branch below, where
  // the input still rises at the same rate.
  const bool lowQuality = disableNosEffectOnLow && IsLowQuality();
  // A control that cannot be used lets go at once instead of sinking at the Gravity rate.
  if (button && !button->Interactable()) {
    pressing = false;
    input = 0.f;
    return;
  }
  if (slider && !slider->Interactable()) {
    pressing = false;
    input = 0.f;
    slider->SetValueWithoutNotify(0.f);
    return;
  }

  bool boosting = false;
  if (useCarNos && car) {
    // The car's reserve is only read here; the spending and refilling below concern the button's
    // own amount.
    const float ratio = std::clamp(car->NosAmount() / std::max(carNosMax, kLeastCapacity), 0.f, 1.f);
    const bool reserveLeft = ratio > nosEmptyThreshold01 || !blockNOSWhenEmpty;
    // Asked every frame, pressed or not, so its debouncer keeps time.
    const bool carBoosting = IsCarBoosting();
    boosting = pressing && reserveLeft && carBoosting;
  } else {
    const float cap = std::max(nosCapacity, kLeastCapacity);
    const float ratio = std::clamp(nosAmount / cap, 0.f, 1.f);
    const bool reserveLeft = ratio > nosEmptyThreshold01 || !blockNOSWhenEmpty;
    if (pressing && reserveLeft) {
      // A full reserve of 1 spent at 0.4 per second reaches the 0.04 threshold after 2.4 s. The
      // rest is then dropped to zero, and at 0.15 per second it takes about 0.27 s of refilling to
      // pass the threshold again.
      nosAmount = std::max(nosAmount - nosConsumePerSec * dt, 0.f);
      if (nosAmount <= cap * nosEmptyThreshold01) {
        nosAmount = 0.f;
        boosting = false;
      } else {
        boosting = true;
      }
    } else {
      boosting = false;
      // Also reached with the button held on an empty reserve. Not refilling then keeps a held
      // button from boosting in short bursts.
      if (!(pressing && regenOnlyWhenNotPressing)) nosAmount = std::min(cap, nosAmount + nosRegenPerSec * dt);
    }
  }
  // On the car path this is a second debouncer after the one in IsCarBoosting, so with the default
  // times the effect starts about 0.1 s after the car's boost.
  if (stabilizeNOS) boosting = Debounce(boosting, _nosLatched, _nosDebounceT, frameTime);
  UpdateNosUI();

  if (slider) {
    // A slider gives its position directly, without ramps or camera effect, and springs back to
    // zero on release. Writing it without notification avoids a change event from our own write.
    input = pressing ? slider->Value() : 0.f;
    slider->SetValueWithoutNotify(input);
  } else if (pressing && !lowQuality && radialBlur && boosting) {
    input += dt * Sensitivity();
    // Only the buttons that carry the camera effect move the view and the blur, either way: a
    // plain pedal easing them back would cancel the boost every frame.
    if (affectFOV) {
      if (Cam) Cam->SetMaximumFOV(MoveTowards(Cam->MaximumFOV(), kBoostMaximumFOV, kBoostFOVStep * dt));
      EaseBlur(blurOn, blurSpeedOn, frameTime);
    }
  } else {
    input += pressing ? dt * Sensitivity() : -dt * Gravity();
    if (affectFOV) {
      if (Cam) {
        Cam->SetMaximumFOV(MoveTowards(Cam->MaximumFOV(), kRestMaximumFOV, kRestMaximumFOVStep * dt));
        // The boost branch leaves the minimum alone; only this branch brings it to its resting
        // value.
        Cam->SetMinimumFOV(MoveTowards(Cam->MinimumFOV(), kRestMinimumFOV, kRestMinimumFOVStep * dt));
      }
      if (radialBlur) EaseBlur(blurOff, blurSpeedOff, frameTime);
    }
  }
  // Both ramps run past their ends, and an idle control goes below zero every frame, so the range
  // is restored here.
  input = std::clamp(input, 0.f, 1.f);
}

}  // namespace game
