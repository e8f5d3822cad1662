#pragma once

#include "engine/core/component.h"

namespace engine::vehicle {

// One on-screen driving control as the touch layer reads it: `input` is 0..1 for a button and
// -1..1 for the steering wheel. Whatever drives the control (a button component of the game, a
// test) writes it.
class TouchControl : public Component {
 public:
  float input = 0.f;
};

}  // namespace engine::vehicle
