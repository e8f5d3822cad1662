#pragma once

namespace engine {
class World;
}

namespace engine::vehicle {

// The world-wide handling preset the player's controls ask for (touch buttons, standard, drift,
// steering wheel). Selecting one applies it to every car of the world that has it; a car made
// later chooses its own.
class HandlingSettings {
 public:
  [[nodiscard]] static int SelectedPreset();
  static void SelectPreset(int index);
};

}  // namespace engine::vehicle
