#pragma once

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "services/appstore/app_store_clients.h"

namespace game {

// Asks the store for a review prompt in advance and shows it after a car purchase; when the store
// cannot give one, the store's web page of the app opens instead. A ticket serves one launch.
class InAppReview : public engine::Component {
 public:
  // A car was bought (or the pause menu asked): show the prompt.
  void CallReview();
  engine::Routine InitReview(bool force);
  engine::Routine LaunchReview();
  void DirectlyOpen();

  std::unique_ptr<services::ReviewClient> _reviewManager;
  std::optional<services::ReviewTicket> _reviewInfo;
  engine::RoutineHandle _routine;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  // The last forced preparation failed and opened the page already.
  bool _forcedPreparationFailed = false;
};

}  // namespace game
