#include "game/core/in_app_update.h"

#include "engine/core/world.h"
#include "game/garage/choose_game_mode_panel.h"

// The waits are named locals: gcc 12 releases a temporary awaiter's captures twice when it
// holds a shared_ptr, which frees the answer under the routine.

namespace game {

namespace {

constexpr double kCheckDelay = 1.0;

}  // namespace

void InAppUpdate::OnEnable() { ChooseGameModePanel::OnOnlineModeClick.Add(this, &InAppUpdate::OnOpenOnlineMode); }

void InAppUpdate::OnDisable() {
  ChooseGameModePanel::OnOnlineModeClick.Remove(this, &InAppUpdate::OnOpenOnlineMode);
}

void InAppUpdate::OnStart() { Invoke("DelayedCheckToUpdate", kCheckDelay, [this] { DelayedCheckToUpdate(); }); }

void InAppUpdate::DelayedCheckToUpdate() {
  if (GetWorld().Device().platform != "Android") return;
  _appUpdateManager = std::make_unique<services::AppUpdateClient>(GetWorld());
  _updateRoutine = StartRoutine(CheckForUpdate());
  _hasUpdateRoutine = true;
}

engine::Routine InAppUpdate::CheckForUpdate() {
  const auto request = _appUpdateManager->GetAppUpdateInfo();
  auto requestDone = engine::WaitUntil([request] { return request->IsDone(); });
  co_await requestDone;
  if (request->Failed()) co_return;
  // The availability is the store's to judge: it shows a flow only when there is one.
  _immediateRoutine = StartRoutine(StartImmediateUpdate(request->info, services::AppUpdateOptions{}));
  _hasImmediateRoutine = true;
}

engine::Routine InAppUpdate::StartImmediateUpdate(services::AppUpdateInfo info, services::AppUpdateOptions options) {
  const auto operation = _appUpdateManager->StartUpdate(info, options);
  auto operationDone = engine::WaitUntil([operation] { return operation->IsDone(); });
  co_await operationDone;
}

void InAppUpdate::OnOpenOnlineMode() {
  if (_hasUpdateRoutine) {
    StopRoutine(_updateRoutine);
    _hasUpdateRoutine = false;
    if (_hasImmediateRoutine) {
      StopRoutine(_immediateRoutine);
      _hasImmediateRoutine = false;
    }
  } else if (_hasImmediateRoutine) {
    StopRoutine(_immediateRoutine);
    _hasImmediateRoutine = false;
  } else {
    DelayedCheckToUpdate();
  }
}

}  // namespace game
