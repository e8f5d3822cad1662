#pragma once

#include "core/singleton_behaviour.h"
#include "engine/core/static_event.h"

namespace game {

// The cars the player owns.
class LocalCarsDataStorage : public SingletonBehaviour<LocalCarsDataStorage> {
 public:
  // A car was added to the owned cars.
  static inline const engine::StaticEvent<> OnBuyCar;

 protected:
  void AfterInit() override;
};

}  // namespace game
