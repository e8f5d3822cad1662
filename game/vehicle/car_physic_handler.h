#pragma once

#include "engine/core/component.h"

namespace game {

// The car's pickup trigger: a money pickup the own car drives through is collected.
class CarPhysicHandler : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
