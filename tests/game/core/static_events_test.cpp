/*
 * Checks that static events, which belong to no scene, stay in step with the listeners that
 * subscribe to them. A small component records the amounts it hears, and the tests raise events
 * around disabling, enabling and unloading it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/iap_system.h"
#include "game/online/world/soft_currency_generator.h"
#include "support/game_fixture.h"

namespace {

// Subscribes when enabled and drops the subscription when disabled, like every listener.
class MoneyListener : public engine::Component {
 public:
  std::vector<int> heard;

 protected:
  // The handler is identified by the pair of object and method, so OnDisable must pass the same
  // pair. If the two differed, the static event would keep a handler to a component that no longer
  // exists.
  void OnEnable() override { game::IAPSystem::OnUpdateMoney.Add(this, &MoneyListener::OnUpdateMoney); }
  void OnDisable() override { game::IAPSystem::OnUpdateMoney.Remove(this, &MoneyListener::OnUpdateMoney); }

 private:
  void OnUpdateMoney(int money) { heard.push_back(money); }
};

class StaticEventsTest : public testing_support::GameTest {
 protected:
  StaticEventsTest() { Boot(); }
};

TEST_F(StaticEventsTest, AListenerDisabledAndEnabledAgainHearsEachLaterNoticeOnce) {
  auto& listener = world().CreateObject("Header").AddComponent<MoneyListener>();
  game::IAPSystem::OnUpdateMoney.Raise(1);
  listener.SetEnabled(false);
  game::IAPSystem::OnUpdateMoney.Raise(2);
  listener.SetEnabled(true);
  game::IAPSystem::OnUpdateMoney.Raise(3);
  listener.GetObject().SetActive(false);
  listener.GetObject().SetActive(true);
  game::IAPSystem::OnUpdateMoney.Raise(4);
  // The 2 was raised while the component was disabled and is lost, not queued. The 3 and 4 appear
  // once each, so enabling again through the component or through its object adds no second
  // subscription.
  EXPECT_EQ(listener.heard, (std::vector<int>{1, 3, 4}));
}

TEST_F(StaticEventsTest, RaisingWithNoHandlerDoesNothingAndReportsNothing) {
  const std::size_t lines = world().GetLog().Entries().size();
  game::SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Raise(50);
  EXPECT_EQ(world().GetLog().Entries().size(), lines);
}

TEST_F(StaticEventsTest, HandlersOutliveSceneLoadsOnlyWhileTheirListenerIsEnabled) {
  // A baseline, because the booted game may hold handlers of its own. Two listeners are added
  // below and one leaves with its scene, which gives before + 1.
  const std::size_t before = game::IAPSystem::OnUpdateMoney.HandlerCount();
  auto& kept = world().CreateObject("Kept").AddComponent<MoneyListener>();
  world().KeepAcrossScenes(kept.GetObject());
  world().CreateObject("Dropped").AddComponent<MoneyListener>();
  world().Scenes().Register("Next", [](engine::World&) {});
  Load("Next");
  EXPECT_EQ(game::IAPSystem::OnUpdateMoney.HandlerCount(), before + 1) << "the unloaded listener removed itself";
  game::IAPSystem::OnUpdateMoney.Raise(9);
  EXPECT_EQ(kept.heard, (std::vector<int>{9}));
}

}  // namespace
