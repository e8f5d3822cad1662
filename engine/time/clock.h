#pragma once

namespace engine {

// The world's clocks. Game time runs at the time scale; unscaled time is the world's real clock.
class Clock {
 public:
  static constexpr double kFixedDeltaTime = 0.02;
  // A frame longer than this (a hitch, a debugger) is cut so physics does not spiral.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  [[nodiscard]] double Time() const { return time_; }
  [[nodiscard]] double DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
  [[nodiscard]] double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  [[nodiscard]] double RealTime() const { return unscaledTime_; }
  [[nodiscard]] double FixedTime() const { return fixedTime_; }
  [[nodiscard]] double FixedDeltaTime() const { return kFixedDeltaTime; }
  [[nodiscard]] double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] long FrameCount() const { return frameCount_; }
  [[nodiscard]] bool InFixedStep() const { return inFixedStep_; }

  // Advances one frame; returns how many fixed steps are due in it.
  int BeginFrame(double unscaledDelta);
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  double time_ = 0;
  double deltaTime_ = 0;
  double unscaledTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  double timeScale_ = 1;
  long frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
