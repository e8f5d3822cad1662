/*
 * Takes pooled objects through their life: Spawn builds or reuses an object for a resource path,
 * Release puts it back to wait, and WaitingCount tells how many wait under that path. The fixture
 * registers a builder for "Things/Coin" before each test body runs, so a coin can be spawned there
 * at once. Destruction needs frames to pass before it can be checked, while a release shows its
 * effect immediately.
 */
#include <gtest/gtest.h>

#include "engine/core/object_pool.h"
#include "engine/core/world.h"
#include "support/world_fixture.h"

namespace {

class ObjectPoolTest : public testing_support::WorldTest {
 protected:
  ObjectPoolTest() {
    // The builder captures nothing and makes the coin in the world it is handed.
    world().GetResources().Register("Things/Coin", [](engine::World& w) -> engine::Object& { return w.CreateObject("Coin"); });
  }
  engine::ObjectPool& Pool() { return engine::ObjectPool::Current(); }
};

TEST_F(ObjectPoolTest, AReleasedObjectWaitsInactiveAndComesBackUnderTheNewParent) {
  engine::Object& first = Make("First");
  engine::Object& second = Make("Second");
  engine::Object* coin = Pool().Spawn("Things/Coin", &first);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->Parent(), &first);

  Pool().Release(*coin);
  // Were the coin put in the queue twice, two later spawns would share it.
  Pool().Release(*coin);
  EXPECT_FALSE(coin->ActiveSelf()) << "released at once, not at the end of the frame";
  EXPECT_EQ(Pool().WaitingCount("Things/Coin"), 1u) << "a second release is not a second coin";

  EXPECT_EQ(Pool().Spawn("Things/Coin", &second), coin);
  EXPECT_TRUE(coin->ActiveSelf());
  EXPECT_EQ(coin->Parent(), &second);
  EXPECT_NE(Pool().Spawn("Things/Coin"), coin) << "nothing waits: a new one is built";
}

TEST_F(ObjectPoolTest, AnObjectThePoolDidNotMakeIsDestroyedWithAWarning) {
  engine::Object& placed = Make("Placed");
  // Taken before the release, because the plain reference cannot be asked whether its object still
  // exists.
  const engine::Ref<engine::Object> ref(placed);
  Pool().Release(placed);
  Frames();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Logged("[ObjectPool] \"Placed\" was not made by the pool; destroying it"));
}

TEST_F(ObjectPoolTest, ADestroyedWaitingObjectIsNotHandedOutAgain) {
  engine::Object& parent = Make("Parent");
  engine::Object* coin = Pool().Spawn("Things/Coin", &parent);
  Pool().Release(*coin);
  world().Destroy(parent);
  Frames();
  // Not compared with the old pointer: a new object may get the same address.
  engine::Object* fresh = Pool().Spawn("Things/Coin");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->ActiveSelf());
  EXPECT_EQ(Pool().WaitingCount("Things/Coin"), 0u);
}

TEST_F(ObjectPoolTest, AnUnknownPathGivesNothing) { EXPECT_EQ(Pool().Spawn("Things/None"), nullptr); }

}  // namespace
