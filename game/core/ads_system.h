#pragma once

#include "game/core/singleton_behaviour.h"
#include "engine/core/static_event.h"

namespace game {

// Interstitials, banner and rewarded video by placement.
class AdsSystem : public SingletonBehaviour<AdsSystem> {
 public:
  // The player has been idle long enough for an ad break.
  static inline const engine::StaticEvent<> OnNeedToShowAdPause;

 protected:
  void AfterInit() override;
};

}  // namespace game
