/*
 * Keeps the chosen handling preset per world and passes it on to the cars found there.
 */
#include "engine/vehicle/handling_settings.h"

#include <cstddef>

#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/vehicle/car_controller.h"

namespace engine::vehicle {

namespace {
const WorldLocal<int> kSelected;
}  // namespace

int HandlingSettings::SelectedPreset() { return *kSelected; }

// The index is stored even when no car has it; a car with three presets skips index 3 and keeps
// its current one.
void HandlingSettings::SelectPreset(int index) {
  *kSelected = index;
  for (CarController* car : World::Current().FindObjectsOfType<CarController>(true)) {
    if (index >= 0 && static_cast<std::size_t>(index) < car->HandlingPresets().size()) car->SelectHandlingPreset(index);
  }
}

}  // namespace engine::vehicle
