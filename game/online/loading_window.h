#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class AsyncOperation;
}
namespace engine::ui {
class PanelGroup;
}

namespace game {

// The loading curtain of the scenes the player enters and leaves through it.
// States: entering (opaque, then fading out) → open (clear, touches pass) → exiting (fading in) →
// loading (covered, the next scene held back a moment, until that scene replaces this one). In a
// room nothing is loaded here, since the room service loads room scenes: the curtain opens again.
class LoadingWindow : public engine::Component {
 public:
  static constexpr double EnterHoldSeconds = 1.0;  // real time
  static constexpr double FadeSeconds = 0.5;
  static constexpr double ActivationDelaySeconds = 0.2;

  // The component's own group, read again at every entry.
  engine::Ref<engine::ui::PanelGroup> _canvasGroup;
  bool _useEnterAnimation = true;
  std::shared_ptr<engine::AsyncOperation> _sceneLoader;

  // The profile is complete, the offline mode was chosen, or the pause menu's exit.
  void OnExitScene(const std::string& sceneName);
  void OnEnterScene();
  void SceneLoadAfterFade(const std::string& sceneName);
  void LoadGameScene(const std::string& sceneName);
  void LoadScene();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine EnterRoutine();
  void Cover();
  // Fades away and lets touches through again.
  void Open();
  void StopEntry();

  engine::RoutineHandle _enterRoutine;
  engine::tween::Tween _fade;
};

}  // namespace game
