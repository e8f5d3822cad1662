#pragma once

#include "engine/core/component.h"

namespace game {

// Buttons for development builds: money, experience and the driving behaviour.
class DevManager : public engine::Component {
 public:
  static constexpr int kMoney = 10000;
  static constexpr int kXp = 450;
  static constexpr int kSimulatorPreset = 0;
  static constexpr int kArcadePreset = 3;

  void Addmonye();
  void AddXp();
  void ControlSimulator();
  void ControlArcade();
};

}  // namespace game
