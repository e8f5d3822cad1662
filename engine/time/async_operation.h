/*
 * Holds the state of one scene load for a loader to update and others to poll. It only stores what
 * it is told: holding progress at 0.9 and waiting for the activation flag are up to the code that
 * drives it.
 */
#pragma once

#include <string>

namespace engine {

// A scene loading in the background: progress stops at 0.9 until activation is allowed.
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  [[nodiscard]] const std::string& SceneName() const { return sceneName_; }
  [[nodiscard]] float Progress() const { return progress_; }
  [[nodiscard]] bool IsDone() const { return done_; }
  [[nodiscard]] bool AllowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

  void SetProgress(float progress) { progress_ = progress; }
  // Sets both together, so progress reads 1 when the operation becomes done.
  void MarkDone() {
    progress_ = 1.f;
    done_ = true;
  }

 private:
  std::string sceneName_;
  float progress_ = 0.f;
  bool done_ = false;
  bool allowSceneActivation_ = true;
};

}  // namespace engine
