/*
 * Checks the ad-break popup from the signal that brings it up to the press that pays for it.
 * PopupTableTest raises OnNeedToShowAdPause by hand for a table of starting states, then clicks
 * the button through the UI driver and compares wallet, accepted requests and popup state. The
 * plain AdPauseTest cases let simulated time pass instead, so the idle check has to raise the
 * signal. StartAds comes first in each test, because the popup and the systems are looked up in
 * the running world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ad_pause.h"
#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_receiver.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "tests/game/core/ads_fixture.h"

namespace {

using game::AdPause;
using game::AdsSystem;
using game::InterstitialPlacementTypes;

constexpr const char* kButton = "AdPauseCanvas/Popup/Continue";

// Listens to AdsSystem::OnShowInterstitial and keeps the placement of each request it hears, so an
// empty list after a press means the request was refused. It is registered by address and has to
// be removed before it goes out of scope.
struct Requests {
  std::vector<InterstitialPlacementTypes> accepted;
  void Heard(InterstitialPlacementTypes type) { accepted.push_back(type); }
};

class AdPauseTest : public testing_support::AdsTest {
 protected:
  AdPause& Popup() { return *world().FindObjectOfType<AdPause>(); }
  // Judges visibility by the driver's text of the screen, looking for the same button path that
  // the tests click, so what counts as shown is also what gets pressed.
  bool Shown() {
    const std::string screen = engine::ui::UiDriver(world()).Screen();
    return screen.find(std::string("button ") + kButton) != std::string::npos;
  }
  int Money() { return game::IAPSystem::Instance()->Money(); }
};

struct PopupCase {
  const char* name;
  bool ready;      // the interstitial is due at the press
  int memoryMB;
  bool active;     // the popup is already up when the signal comes
  bool pauseFlag;
  bool shown;      // after the signal (for an active popup: its fade started over)
  bool paid;
  bool requested;  // the interstitial request was accepted
};

void PrintTo(const PopupCase& c, std::ostream* out) { *out << c.name; }

class PopupTableTest : public AdPauseTest, public testing::WithParamInterface<PopupCase> {};

// The signal is raised by hand here, so every combination is reached; the idle check that raises
// it is tested below and in the ad system's tests.
TEST_P(PopupTableTest, TheSignalAndThePressDoWhatTheStateAllows) {
  const PopupCase& c = GetParam();
  {
    StartAds(c.memoryMB);
    Seconds(1);
    AdPause& popup = Popup();
    auto& group = *popup._group;
    EXPECT_FALSE(Shown()) << "hidden at first";
    if (c.active) {
      popup.Show();
      Seconds(2);
      // The alpha must be exactly 1 here, or the check after the signal could not tell a restarted
      // fade from one that was still running.
      ASSERT_EQ(group.Alpha(), 1.f);
    }
    if (c.pauseFlag) popup.OnEnterPause();
    AdsSystem::OnNeedToShowAdPause.Raise();
    if (c.active) {
      // Read before any frame runs, while a restarted fade is still at 0. In the AlreadyUp row the
      // alpha stays at 1, so `shown` is false there although the popup is on screen.
      EXPECT_EQ(group.Alpha() == 0.f, c.shown) << "the fade starts over only with the pause flag";
    }
    Frames(5);
    if (!c.active) {
      EXPECT_EQ(Shown(), c.shown) << "seen as it fades in";
    }
    // The SmallDevice row ends here, with no button to press. Both rows with an active popup go
    // on, since their button is still listed.
    if (!Shown()) return;

    // Restarting the cooldown while the popup is up makes the same press pay 0 instead of 300 and
    // send no accepted request.
    if (!c.ready) Ads().ClearAdsTimer();
    Requests requests;
    AdsSystem::OnShowInterstitial.Add(&requests, &Requests::Heard);
    const int money = Money();
    ASSERT_TRUE(engine::ui::UiDriver(world()).Click(kButton).ok);
    AdsSystem::OnShowInterstitial.Remove(&requests, &Requests::Heard);
    EXPECT_EQ(Money() - money, c.paid ? 300 : 0);
    EXPECT_EQ(requests.accepted.size(), c.requested ? 1u : 0u);
    if (c.requested) {
      EXPECT_EQ(requests.accepted.front(), InterstitialPlacementTypes::AdPause);
    }
    EXPECT_FALSE(Ads().IsReadyToShowInterstitial()) << "the cooldown starts again at the press";
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(popup._canvas->Enabled());
    EXPECT_FALSE(popup._raycaster->Enabled());
    EXPECT_FALSE(popup.IsActive());
  }
}

INSTANTIATE_TEST_SUITE_P(AdPause, PopupTableTest,
                         testing::Values(PopupCase{"Ready", true, 4096, false, false, true, true, true},
                                         PopupCase{"CooldownRestartedMeanwhile", false, 4096, false, false, true,
                                                   false, false},
                                         PopupCase{"SmallDevice", true, 4095, false, false, false, false, false},
                                         PopupCase{"AlreadyUp", true, 4096, true, false, false, true, true},
                                         PopupCase{"AlreadyUpWithThePauseFlag", true, 4096, true, true, true, true,
                                                   true}),
                         [](const testing::TestParamInfo<PopupCase>& param) { return std::string(param.param.name); });

TEST_F(AdPauseTest, AfterThreeIdleMinutesThePopupComesAndNotAgainForThreeMore) {
  StartAds();
  // With the 4.5 s of StartAds this is about 175 s, still short of 180; the next 20 s carry it
  // past the limit.
  Seconds(170);
  EXPECT_FALSE(Shown());
  Seconds(20);
  ASSERT_TRUE(Shown()) << "once 180 s have passed with no interstitial";
  EXPECT_EQ(Popup()._header->Text(), "Take a break!");
  EXPECT_EQ(Popup()._continueText->Text(), "OK");
  const int money = Money();
  ASSERT_TRUE(engine::ui::UiDriver(world()).Click(kButton).ok);
  EXPECT_EQ(Money() - money, 300);
  Seconds(6);
  EXPECT_EQ(LogCount("Interstitial closed"), 1u);
  // Counted from the press, 6 + 170 = 176 s is still too early, and the 20 s below bring it to
  // 196.
  Seconds(170);
  EXPECT_FALSE(Shown()) << "the press restarted the idle count";
  Seconds(20);
  EXPECT_TRUE(Shown());
}

TEST_F(AdPauseTest, WithAdsRemovedNoPopupComes) {
  StartAds();
  game::IAPSystem::Instance()->EnableRemoveAds();
  Seconds(400);
  EXPECT_FALSE(Shown());
}

}  // namespace
