/*
 * Runs the curtain that hides scene changes. Enabling it subscribes to three scene-exit events
 * and, if asked, plays the entry: a held opaque second, then a fade-out. An exit fades the curtain
 * in and, when that tween completes, either opens it again because the client is in a room or
 * starts an asynchronous load whose activation is held back for a moment. The entry and the exit
 * share the _fade handle, so an exit stops the entry first, and a held _sceneLoader makes later
 * exits bounce off.
 */
#include "game/online/loading_window.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/time/async_operation.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/panel_group.h"
#include "game/core/user_registration.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/net/pause_canvas.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

// The installed check short-circuits, so a world without a room client counts as not in a room and
// loads its scenes here.
bool InRoom(engine::World& world) {
  return services::RoomClient::IsInstalled(world) && services::RoomClient::Of(world).InRoom();
}

}  // namespace

void LoadingWindow::OnEnable() {
  UserRegistration::OnCompleteRegistration.Add(this, &LoadingWindow::OnExitScene);
  ChooseGameModePanel::OnOfflineModeClick.Add(this, &LoadingWindow::OnExitScene);
  PauseCanvas::OnGoToMainScene.Add(this, &LoadingWindow::OnExitScene);
  if (_useEnterAnimation) OnEnterScene();
}

void LoadingWindow::OnDisable() {
  UserRegistration::OnCompleteRegistration.Remove(this, &LoadingWindow::OnExitScene);
  ChooseGameModePanel::OnOfflineModeClick.Remove(this, &LoadingWindow::OnExitScene);
  PauseCanvas::OnGoToMainScene.Remove(this, &LoadingWindow::OnExitScene);
}

void LoadingWindow::Cover() {
  if (!_canvasGroup) return;
  _canvasGroup->SetInteractable(true);
  _canvasGroup->SetBlocksRaycasts(true);
}

void LoadingWindow::Open() {
  if (_canvasGroup) _fade = engine::tween::FadeOut(*_canvasGroup, FadeSeconds);
}

// The entry may be in its hold or already fading, so both the routine and the tween are stopped.
void LoadingWindow::StopEntry() {
  StopRoutine(_enterRoutine);
  _enterRoutine = {};
  _fade.Kill();
}

// ---- Entry ---------------------------------------------------------------------------------------

void LoadingWindow::OnEnterScene() {
  engine::LogInfo("OnEnterScene");
  _canvasGroup = GetObject().GetComponent<engine::ui::PanelGroup>();
  if (!_canvasGroup) {
    engine::LogWarning("LoadingWindow: no panel group on the curtain; nothing to show");
    return;
  }
  // A second entry restarts the hold; otherwise the older routine would open the curtain early.
  StopEntry();
  Cover();
  _canvasGroup->SetAlpha(1.F);
  _enterRoutine = StartRoutine(EnterRoutine());
}

engine::Routine LoadingWindow::EnterRoutine() {
  // Real time, so a paused or slowed game clock cannot keep the curtain closed.
  co_await engine::WaitRealSeconds(EnterHoldSeconds);
  _enterRoutine = {};
  Open();
}

// ---- Exit ----------------------------------------------------------------------------------------

void LoadingWindow::OnExitScene(const std::string& sceneName) {
  // One scene change at a time: the held scene is already on its way.
  if (_sceneLoader) {
    engine::LogInfo(fmt::format("LoadingWindow: already loading '{}'; '{}' ignored", _sceneLoader->SceneName(), sceneName));
    return;
  }
  engine::LogInfo("OnExitScene");
  // An exit during the entry must not be undone by the entry's own fade.
  StopEntry();
  // With _useEnterAnimation off, OnEnterScene has not filled the group, so it is looked up here.
  // Without one, the load starts with no fade.
  if (!_canvasGroup) _canvasGroup = GetObject().GetComponent<engine::ui::PanelGroup>();
  if (!_canvasGroup) {
    SceneLoadAfterFade(sceneName);
    return;
  }
  // The completion runs later, so it keeps its own copy of the name and a Ref to test, as the
  // window may be gone by then.
  _fade = engine::tween::FadeIn(*_canvasGroup, FadeSeconds)
              .OnComplete([self = engine::Ref<LoadingWindow>(this), sceneName] {
                if (self) self->SceneLoadAfterFade(sceneName);
              });
}

void LoadingWindow::SceneLoadAfterFade(const std::string& sceneName) {
  if (InRoom(GetWorld())) {
    // The player is never left behind a closed curtain.
    engine::LogInfo(fmt::format("LoadingWindow: in a room, the room service loads the scene ('{}' not loaded here)",
                                sceneName));
    Open();
    return;
  }
  LoadGameScene(sceneName);
}

void LoadingWindow::LoadGameScene(const std::string& sceneName) {
  // Holding the operation is what makes OnExitScene refuse further exits; a null result leaves the
  // way free for another try.
  _sceneLoader = GetWorld().Scenes().LoadSceneAsync(sceneName);
  if (!_sceneLoader) {
    engine::LogError(fmt::format("LoadingWindow: cannot load '{}'; the scene stays", sceneName));
    Open();
    return;
  }
  // LoadScene lifts this 0.2 s later; without that call the loaded scene would wait for good.
  _sceneLoader->SetAllowSceneActivation(false);
  Invoke("LoadScene", ActivationDelaySeconds, [this] { LoadScene(); });
}

void LoadingWindow::LoadScene() {
  if (_sceneLoader) _sceneLoader->SetAllowSceneActivation(true);
}

}  // namespace game
