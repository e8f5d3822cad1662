#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "services/appstore/app_store_clients.h"

namespace game {

// Asks the store 1 s after start whether there is an update and, when it answers, starts the
// immediate update flow (the store decides whether one shows). Choosing the open city stops a
// pending check or flow, or, when none is pending, checks again.
class InAppUpdate : public engine::Component {
 public:
  void OnOpenOnlineMode();
  void DelayedCheckToUpdate();
  engine::Routine CheckForUpdate();
  engine::Routine StartImmediateUpdate(services::AppUpdateInfo info, services::AppUpdateOptions options);

  std::unique_ptr<services::AppUpdateClient> _appUpdateManager;
  // Set while a check or flow is pending; the check's handle is not cleared when it ends by itself.
  engine::RoutineHandle _updateRoutine;
  engine::RoutineHandle _immediateRoutine;
  bool _hasUpdateRoutine = false;
  bool _hasImmediateRoutine = false;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};

}  // namespace game
