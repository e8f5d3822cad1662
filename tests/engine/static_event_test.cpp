/*
 * Checks that static events and world-local values keep their state in the current world, and that
 * raising an event follows the rules of delegates. A World::Scope makes a world current, and the
 * same static object then reaches that world's handlers or value. Without a current world, access
 * throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/static_event.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

struct Wallet {
  // Both are const and shared by all worlds; what Add and Get change lives in the world.
  static const engine::StaticEvent<int> OnUpdateMoney;
  static const engine::WorldLocal<int> Instances;
};
const engine::StaticEvent<int> Wallet::OnUpdateMoney;
const engine::WorldLocal<int> Wallet::Instances;

struct Listener {
  std::vector<int> heard;
  void Hear(int money) { heard.push_back(money); }
  // The minus sign would show in the list if this handler were ever called.
  void Other(int money) { heard.push_back(-money); }
};

class StaticEventTest : public ::testing::Test {
 protected:
  // The world is declared before its scope, so it is built first and outlives the scope.
  engine::World world_;
  engine::World::Scope scope_{world_};
};

TEST_F(StaticEventTest, AddRemoveAndRaiseFollowTheDelegateRules) {
  Listener a;
  Listener b;
  Wallet::OnUpdateMoney.Raise(1);  // nobody listens: nothing happens

  Wallet::OnUpdateMoney.Add(&a, &Listener::Hear);
  Wallet::OnUpdateMoney.Add(&a, &Listener::Hear);
  Wallet::OnUpdateMoney.Add(&b, &Listener::Hear);
  Wallet::OnUpdateMoney.Raise(5);
  EXPECT_EQ(a.heard, (std::vector<int>{5, 5})) << "added twice runs twice";
  EXPECT_EQ(b.heard, (std::vector<int>{5}));

  // The handlers are a, a and b. A removal needs both object and method to match and takes away
  // one entry, so a single a is left.
  Wallet::OnUpdateMoney.Remove(&a, &Listener::Other);  // never added: nothing
  Wallet::OnUpdateMoney.Remove(&b, &Listener::Hear);   // exactly b's own
  Wallet::OnUpdateMoney.Remove(&a, &Listener::Hear);   // one of a's two
  Wallet::OnUpdateMoney.Raise(7);
  EXPECT_EQ(a.heard, (std::vector<int>{5, 5, 7}));
  EXPECT_EQ(b.heard, (std::vector<int>{5}));
  EXPECT_EQ(Wallet::OnUpdateMoney.HandlerCount(), 1u);
}

TEST_F(StaticEventTest, AHandlerRemovedDuringARaiseIsSkippedAndOneAddedWaits) {
  struct SelfRemoving {
    Listener* other = nullptr;
    int calls = 0;
    void Hear(int) {
      ++calls;
      // The other listener comes later in this raise and must not be reached any more. Late must
      // wait for the next raise, or calls would be 2.
      Wallet::OnUpdateMoney.Remove(other, &Listener::Hear);
      Wallet::OnUpdateMoney.Add(this, &SelfRemoving::Late);
    }
    void Late(int) { ++calls; }
  };
  Listener other;
  SelfRemoving first{&other};
  Wallet::OnUpdateMoney.Add(&first, &SelfRemoving::Hear);
  Wallet::OnUpdateMoney.Add(&other, &Listener::Hear);
  Wallet::OnUpdateMoney.Raise(3);
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(other.heard.empty());
}

TEST(WorldLocalTest, TwoWorldsShareNoEventsAndNoSingletonState) {
  engine::World one;
  engine::World two;
  Listener inOne;
  Listener inTwo;
  {
    engine::World::Scope scope(one);
    Wallet::OnUpdateMoney.Add(&inOne, &Listener::Hear);
    Wallet::Instances.Get() = 1;
  }
  {
    engine::World::Scope scope(two);
    EXPECT_EQ(Wallet::Instances.Get(), 0) << "a new world starts clean";
    Wallet::OnUpdateMoney.Add(&inTwo, &Listener::Hear);
    Wallet::OnUpdateMoney.Raise(2);
  }
  {
    // Coming back to the first world finds its handler and its value untouched by what happened in
    // the second.
    engine::World::Scope scope(one);
    Wallet::OnUpdateMoney.Raise(1);
    EXPECT_EQ(Wallet::Instances.Get(), 1);
  }
  EXPECT_EQ(inOne.heard, (std::vector<int>{1}));
  EXPECT_EQ(inTwo.heard, (std::vector<int>{2}));
  // Naming the world works without a scope.
  EXPECT_EQ(Wallet::Instances.Get(two), 0);
}

TEST(WorldLocalTest, NoCurrentWorldIsAClearError) {
  // This needs every earlier scope to have ended, so that no world is current.
  EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
  EXPECT_THROW(Wallet::Instances.Get(), std::logic_error);
}

}  // namespace
