#include "game/core/in_app_review.h"

#include "engine/core/world.h"
#include "engine/device/address_opener.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/url_query.h"
#include "game/online/net/pause_canvas.h"
#include "services/http/web_addresses.h"

// The waits are named locals: gcc 12 releases a temporary awaiter's captures twice when it
// holds a shared_ptr, which frees the answer under the routine.

namespace game {

void InAppReview::OnEnable() {
  LocalCarsDataStorage::OnBuyCar.Add(this, &InAppReview::CallReview);
  PauseCanvas::OnReviewButtonClick.Add(this, &InAppReview::CallReview);
}

void InAppReview::OnDisable() {
  LocalCarsDataStorage::OnBuyCar.Remove(this, &InAppReview::CallReview);
  PauseCanvas::OnReviewButtonClick.Remove(this, &InAppReview::CallReview);
}

void InAppReview::OnStart() { _routine = StartRoutine(InitReview(false)); }

void InAppReview::CallReview() { StartRoutine(LaunchReview()); }

engine::Routine InAppReview::InitReview(bool force) {
  if (!_reviewManager) _reviewManager = std::make_unique<services::ReviewClient>(GetWorld());
  const auto request = _reviewManager->RequestReviewFlow();
  auto requestDone = engine::WaitUntil([request] { return request->IsDone(); });
  co_await requestDone;
  if (!request->Failed()) {
    _reviewInfo = request->ticket;
    if (force) _forcedPreparationFailed = false;
  } else if (force) {
    _forcedPreparationFailed = true;
    DirectlyOpen();
  }
}

engine::Routine InAppReview::LaunchReview() {
  if (!_reviewInfo || !_reviewManager) {
    if (_routine.IsRunning()) StopRoutine(_routine);
    _forcedPreparationFailed = false;
    _routine = StartRoutine(InitReview(true));
    co_await _routine;
    // The failed preparation opened the page already; a launch without a ticket would open it twice.
    if (_forcedPreparationFailed) co_return;
  }
  const auto launch = _reviewManager->LaunchReviewFlow(_reviewInfo);
  _reviewInfo.reset();
  auto launchDone = engine::WaitUntil([launch] { return launch->IsDone(); });
  co_await launchDone;
  if (launch->Failed()) DirectlyOpen();
}

void InAppReview::DirectlyOpen() {
  engine::World& world = GetWorld();
  engine::AddressOpener::Of(world).Open(
      services::WebAddresses::Of(world).StorePage(EncodeQueryValue(world.Device().packageId)));
}

}  // namespace game
