#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// The garage stand's trigger: remembers the catalogue name of the car standing on it, for the
// licence-plate entry.
class MMCarDetector : public engine::Component {
 public:
  // Empty until a car enters.
  std::string carName;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
