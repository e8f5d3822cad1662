/*
 * Checks that the copy of another player's car collects nothing. Bob's world gets a currency
 * generator and a key beside his copy of Alice's car, a second passes, and then the log, Bob's
 * money and both players' keys are read. Setup joins both players and spawns their cars before the
 * test runs.
 */
#include <gtest/gtest.h>

#include "game/core/iap_system.h"
#include "game/core/secure_car_keys_manager.h"
#include "game/online/world/collectable_keys.h"
#include "game/online/world/soft_currency_collectable.h"
#include "game/online/world/soft_currency_generator.h"
#include "game/online/world/world_templates.h"
#include "tests/game/vehicle/car_room_fixture.h"

namespace {

// Bob's copy of Alice's car stands in Bob's city on a pickup and a key of Bob's own.
class RemoteCarPickupsTest : public vehicle_testing::CarRoomTest {
 protected:
  void SetUp() override {
    AddPlayer("Alice");
    AddPlayer("Bob");
    Join(1);
    Join(2);
    SpawnCar(1, "Cobalt", {0, 0.6F, 0});
    SpawnCar(2, "Cobalt", {40, 0.6F, 0});
    // The test dereferences CopyOf(1, 2), so setup waits until Bob has that copy. His own car
    // stands 40 units away in x, clear of the pickups.
    ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
    Frames(30);
  }
};

TEST_F(RemoteCarPickupsTest, AnotherPlayersCarTakesNeitherMoneyNorKeysFromThisPhone) {
  const glm::vec3 copy = In(2, [&] { return CopyOf(1, 2)->GetTransform().Position(); });
  // Read before the pickups exist, so the later comparison holds for whatever balance Bob starts
  // with.
  const int money = In(2, [] { return game::IAPSystem::Instance()->Money(); });
  In(2, [&] {
    engine::World& world = World(2);
    engine::Object& point = world.CreateObject("Point");
    point.GetTransform().SetPosition({copy.x, 0, copy.z});
    auto& generator = world.CreateObject("Generator").AddComponent<game::SoftCurrencyGenerator>();
    generator._spawnPoints.emplace_back(point);
    generator._softCurrencyMaxSpawnedPoints = 1;
    engine::Object& key = world.CreateObject("key1");
    key.GetTransform().SetPosition({copy.x, 0, copy.z + 1});
    game::DressKey(key.AddComponent<game::KeyCollectable>());
    return true;
  });
  Seconds(1);
  EXPECT_EQ(LogCount(2, "collect"), 0u);
  EXPECT_EQ(In(2, [] { return game::IAPSystem::Instance()->Money(); }), money);
  EXPECT_FALSE(In(2, [] { return game::SecureCarKeysManager::HasKey("fnf"); }));
  EXPECT_FALSE(In(1, [] { return game::SecureCarKeysManager::HasKey("fnf"); })) << "nor does its owner get it";
}

}  // namespace
