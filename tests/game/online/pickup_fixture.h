#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/iap_system.h"
#include "game/online/world/soft_currency_generator.h"
#include "support/game_fixture.h"

namespace online_testing {

// A started phone (wallet up) with room in its scene for generators, keys and cars. Points stand
// 20 m apart on x, so a car dropped on one touches nothing else.
class PickupTest : public testing_support::GameTest {
 protected:
  static constexpr float kPointSpacing = 20.F;

  void SetUp() override { Boot(); }

  static glm::vec3 PointPosition(int index) { return {kPointSpacing * static_cast<float>(index), 0, 50}; }

  template <class Generator = game::SoftCurrencyGenerator>
  Generator& MakeGenerator(int points, bool bonuses, int maxSpawned = 6, int value = 100, const std::string& name = "Generator") {
    engine::Object& root = world().CreateObject(name);
    auto& generator = root.AddComponent<Generator>();
    generator._isMultiplayer = bonuses;
    generator._softCurrencyMaxSpawnedPoints = maxSpawned;
    generator._softCurrencyValuePerItem = value;
    for (int i = 0; i < points; ++i) {
      engine::Object& point = world().CreateObject("Point " + std::to_string(i));
      point.GetTransform().SetPosition(PointPosition(i));
      generator._spawnPoints.emplace_back(point);
    }
    return generator;
  }

  // A car standing still over the position; the player's own unless told otherwise.
  engine::Object& DropCar(const glm::vec3& position, bool own = true) {
    engine::Object* car = world().GetResources().Instantiate("Cars/Cobalt", position, glm::quat(1, 0, 0, 0));
    if (own) engine::vehicle::VehicleManager::SetActivePlayerVehicle(car->GetComponent<engine::vehicle::CarController>());
    return *car;
  }

  [[nodiscard]] static int Money() { return game::IAPSystem::Instance()->Money(); }
};

}  // namespace online_testing
