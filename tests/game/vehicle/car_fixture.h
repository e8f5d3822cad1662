#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/save_system.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "scenes/offline_mode_scene.h"
#include "support/game_fixture.h"
#include "game/vehicle/car_manager.h"

namespace vehicle_testing {

// The app started, then the offline city with one car on its avenue: tests seed preferences and
// levels between Boot() and Spawn().
class CarTest : public testing_support::GameTest {
 protected:
  services::Preferences& Prefs() { return storage().Prefs(); }
  game::CarTuningData& Levels(const std::string& car) {
    return game::SaveSystem::Instance()->TuningData.CarsTuningData[car];
  }

  // Opens the offline city with `car` and lets its look apply.
  void Spawn(const std::string& car = "Cobalt") {
    Prefs().SetString("selectedCar", car);
    Load(scenes::kOfflineMode);
    Frames(1);
  }

  engine::vehicle::CarController& Vehicle() {
    auto* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle();
    EXPECT_NE(vehicle, nullptr);
    return *vehicle;
  }
  game::CarManager& Car() { return *Vehicle().GetObject().GetComponent<game::CarManager>(); }

  // The car's body material of that name ("Body", "Body 2", "Windows").
  std::shared_ptr<engine::render::Material> BodyMaterial(const std::string& name) {
    for (const auto& material : Car().CarData.meshes.front()->SharedMaterials()) {
      if (material->Name() == name || material->Name() == name + " (Instance)") return material;
    }
    ADD_FAILURE() << "no material " << name;
    return std::make_shared<engine::render::Material>(name);
  }
};

// Counts the raises of a static event it is added to.
struct Counter {
  int count = 0;
  bool last = false;
  void Hit() { ++count; }
  void HitWith(bool value) {
    ++count;
    last = value;
  }
};

}  // namespace vehicle_testing
