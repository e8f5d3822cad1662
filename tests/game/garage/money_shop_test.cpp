/*
 * Checks how the player gets free money: from the video button in the header and from the tile in
 * the money shop. A scripted local ad client decides whether a video loads, is watched to its end
 * or is reported twice, and the tests let time pass and read the balance and the texts. The shop
 * is opened by raising the "not enough money" events, which fade in its panel group. The last test
 * follows the tile's text and its shine over repeated openings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/core/iap_system.h"
#include "game/garage/antennas_tuning_window.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/control_tuning_window.h"
#include "game/garage/engine_tuning_window.h"
#include "game/garage/flashlight_tuning_window.h"
#include "game/garage/honks_tuning_window.h"
#include "game/garage/paint_tuning_window.h"
#include "game/garage/shine_sweep.h"
#include "game/garage/shop_money_panel.h"
#include "game/garage/spoilers_tuning_window.h"
#include "game/garage/stickers_tuning_window.h"
#include "game/garage/suspension_tuning_window.h"
#include "game/garage/wheels_color_tuning_window.h"
#include "game/garage/wheels_form_tuning_window.h"
#include "game/garage/wheels_size_tuning_window.h"
#include "game/garage/window_paint_tuning_window.h"
#include "garage_fixture.h"
#include "services/ads/ads_answers.h"
#include "services/ads/local_ads_client.h"

namespace {

constexpr const char* kRewarded = "HeaderCanvas/MoneyPanel/RewardedButton";
constexpr const char* kShop = "MoneyShopWindow";
constexpr const char* kTile = "MoneyShopWindow/Panels/FreeMoney/";

class MoneyShopTest : public testing_support::GarageTest {
 protected:
  // In the garage with `money`; the ad client starts 3 s after entering and loads in 1 s.
  void Enter(int money) {
    Seed(money, {}, "");
    EnterGarage();
  }
  // Changes one setting on a copy of the current answers and puts the whole set back, so earlier
  // settings survive. An unknown key or value fails with the reason the parser gives.
  void Answer(const std::string& key, const std::string& value) {
    services::AdsAnswers answers = Ads().Answers();
    std::string error;
    ASSERT_TRUE(services::ApplyAdsSetting(answers, key, value, &error)) << error;
    Ads().SetAnswers(answers);
  }
  services::LocalAdsClient& Ads() { return services::LocalAdsClient::Of(world()); }
  engine::ui::PanelGroup& ShopGroup() { return *world().Find(kShop)->GetComponent<engine::ui::PanelGroup>(); }
  // Reads what the picture is drawn with and not a component's own counter. The path must exist,
  // as nothing here is checked for null.
  float ShineOf(const std::string& path) {
    return world().Find(path)->GetComponent<engine::ui::Image>()->GetMaterial()->GetFloat("_ShineLocation");
  }
};

TEST_F(MoneyShopTest, TheFreeMoneyButtonFollowsTheReadyVideoWithinASecond) {
  Enter(1000);
  EXPECT_EQ(Text("HeaderCanvas/MoneyPanel/MoneyValue"), "1000");
  EXPECT_EQ(Text("HeaderCanvas/MoneyPanel/CupsValue"), "0");
  EXPECT_FALSE(Shown(kRewarded));
  // Waits for the load and not for a fixed time. The limit ends the loop if no video comes, and
  // the assert below then reports it.
  for (int frame = 0; frame < 600 && !Ads().Loaded(services::AdKind::RewardedVideo); ++frame) Frames();
  ASSERT_TRUE(Ads().Loaded(services::AdKind::RewardedVideo));
  Seconds(1.0);
  EXPECT_TRUE(Shown(kRewarded));
  EXPECT_EQ(Text(std::string(kRewarded) + "/Value"), "+500$");

  // On screen it is no longer ready: the button goes within a second.
  Answer("rewarded.fill", "no");
  // With no fill set before the press, no new video can load in the meantime and bring the button
  // back before the check.
  ASSERT_TRUE(Click(kRewarded).ok);
  Seconds(1.0);
  EXPECT_FALSE(Shown(kRewarded));
}

// The paid column is what the balance must gain in all, however many times the client reports the
// reward.
struct RewardCase {
  const char* name;
  bool fromTile;  // the shop's tile, else the header
  const char* watched;  // rewarded=watch|early
  bool duplicate;
  int paid;
};

class RewardTest : public MoneyShopTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, AWatchedVideoPaysOnceAndAnUnfinishedOneNothing) {
  const RewardCase& reward = GetParam();
  Enter(1000);
  Answer("rewarded", reward.watched);
  Answer("duplicate", reward.duplicate ? "yes" : "no");
  // The client starts at 3 s and needs 1 s to load, so the video is ready at about 4 s; the last
  // second lets the header button appear. The answers are set before this, ahead of the first
  // load.
  Seconds(5);
  if (reward.fromTile) {
    // The tile can be pressed only with the shop open, and the 0.3 s let it fade in.
    game::CarSelectorManager::OnNotEnoughMoney.Raise();
    Seconds(0.3);
    ASSERT_TRUE(Click(std::string(kTile) + "BuyButton").ok);
  } else {
    ASSERT_TRUE(Click(kRewarded).ok);
  }
  // Long enough for the video to end and for a second report to arrive as well.
  Seconds(30);
  // The exact sum catches a double payment: a video reported twice must give 1500, not 2000.
  EXPECT_EQ(Money(), 1000 + reward.paid);
  EXPECT_EQ(Text("HeaderCanvas/MoneyPanel/MoneyValue"), std::to_string(1000 + reward.paid));
}

// Both ways in are run with a watched and an unfinished video. The double report is tried from
// both as well, since each press could pay out by its own path.
INSTANTIATE_TEST_SUITE_P(
    Presses, RewardTest,
    ::testing::Values(RewardCase{"HeaderWatched", false, "watch", false, 500},
                      RewardCase{"HeaderWatchedReportedTwice", false, "watch", true, 500},
                      RewardCase{"HeaderClosedEarly", false, "early", false, 0},
                      RewardCase{"TileWatched", true, "watch", true, 500},
                      RewardCase{"TileClosedEarly", true, "early", false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MoneyShopTest, EveryRefusedPurchaseOpensTheShopAndTheCloseButtonFadesItOut) {
  Enter(0);
  // Each refusal is an event of its own, so the shop has to subscribe to every one. The name
  // beside it appears in the failure message.
  const std::pair<const char*, const engine::StaticEvent<>*> refusals[] = {
      {"car", &game::CarSelectorManager::OnNotEnoughMoney},
      {"engine", &game::EngineTuningWindow::OnNotEnoughMoney},
      {"control", &game::ControlTuningWindow::OnNotEnoughMoney},
      {"spoilers", &game::SpoilersTuningWindow::OnNotEnoughMoney},
      {"stickers", &game::StickersTuningWindow::OnNotEnoughMoney},
      {"antennas", &game::AntennasTuningWindow::OnNotEnoughMoney},
      {"lights", &game::FlashlightTuningWindow::OnNotEnoughMoney},
      {"horns", &game::HonksTuningWindow::OnNotEnoughMoney},
      {"wheel forms", &game::WheelsFormTuningWindow::OnNotEnoughMoney},
      {"wheel sizes", &game::WheelsSizeTuningWindow::OnNotEnoughMoney},
      {"wheel colours", &game::WheelsColorTuningWindow::OnNotEnoughMoney},
      {"paint", &game::PaintTuningWindow::OnNotEnoughMoney},
      {"tint", &game::WindowPaintTuningWindow::OnNotEnoughMoney},
      {"suspension", &game::SuspensionTuningWindow::OnNotEnoughMoney},
  };
  for (const auto& [what, refused] : refusals) {
    SCOPED_TRACE(what);
    // Raised directly, without a real purchase, so this covers the shop's side only and not
    // whether a window raises its event.
    refused->Raise();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ShopGroup().Alpha(), 1.F);
    EXPECT_TRUE(ShopGroup().Interactable());
    ASSERT_TRUE(Click(std::string(kShop) + "/CloseButton").ok);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ShopGroup().Alpha(), 0.F);
    // The group still exists at zero alpha, so it must also stop taking input or it would catch
    // clicks meant for the garage. Each pass leaves the shop closed for the next.
    EXPECT_FALSE(ShopGroup().Interactable());
  }
}

TEST_F(MoneyShopTest, ReopeningRefreshesTheTileAndRestartsItsShineWithoutStacking) {
  Enter(0);
  EXPECT_EQ(Text(std::string(kTile) + "Title"), "Free money");
  EXPECT_EQ(Text(std::string(kTile) + "BuyButton/Text"), "Free");
  EXPECT_EQ(Text(std::string(kTile) + "Amount"), "500$");

  // The tile was filled on entering, so the new amount can appear only if opening the shop writes
  // the text again.
  game::IAPSystem::Instance()->_moneyRVAmount = 750;
  game::CarSelectorManager::OnNotEnoughMoney.Raise();
  // The second event arrives while the shop is already open, which is where a second sweep could
  // start beside the first.
  game::CarSelectorManager::OnNotEnoughMoney.Raise();
  EXPECT_EQ(Text(std::string(kTile) + "Amount"), "750$");
  Seconds(1.0);
  // One sweep from the start: half a unit a second. Two at once would be twice as far.
  EXPECT_NEAR(ShineOf(std::string(kTile) + "BuyButton"), game::kShineStart + 0.5F, 0.05F);
  // The header button is still hidden, as the ad client has not started yet, so it is looked up by
  // its full path with hidden objects included.
  EXPECT_NE(world().Find(std::string(kTile) + "BuyButton")->GetComponent<engine::ui::Image>()->GetMaterial(),
            world().FindByPath(kRewarded, true)->GetComponent<engine::ui::Image>()->GetMaterial())
      << "each shining picture has its own material";

  world().Find("MoneyShopWindow/Panels/FreeMoney")->GetComponent<game::ShopMoneyPanel>()->Hide();
  // Read right after Hide, so the later comparison shows that the sweep stands still where it was
  // and is not reset.
  const float stopped = ShineOf(std::string(kTile) + "BuyButton");
  Seconds(0.5);
  EXPECT_FLOAT_EQ(ShineOf(std::string(kTile) + "BuyButton"), stopped);
}

}  // namespace
