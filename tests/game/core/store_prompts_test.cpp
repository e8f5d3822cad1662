/*
 * Drives the store prompts against a local store that answers as configured and records the calls
 * it receives. A car purchase leads to a review prompt, with the store page as the fallback, while
 * a delayed check after the start looks for an update. Tests call Start first, let time pass with
 * Seconds so that answers and delays can complete, and then count recorded calls and opened pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/address_opener.h"
#include "game/core/local_cars_data_storage.h"
#include "game/garage/choose_game_mode_panel.h"
#include "services/appstore/local_app_store.h"
#include "services/http/web_addresses.h"
#include "support/game_fixture.h"

namespace {

using services::AppStoreAnswers;

// Start sets the same host as the store address, so the opened address can be compared as a whole.
constexpr const char* kStorePage = "https://store.test/store/apps/details?id=com.tolmark.Kestrin";

// A registered player in the garage, the store answering as told.
class StorePromptsTest : public testing_support::GameTest {
 protected:
  // Answers, address and player are set before Boot, because the boot already asks for the first
  // review ticket and starts the delay of the update check.
  void Start(const AppStoreAnswers& answers = {}) {
    Store().SetAnswers(answers);
    services::WebAddresses::Of(world()).storeUrl = "https://store.test";
    RegisterPlayer();
    Boot();
  }
  services::LocalAppStore& Store() { return services::LocalAppStore::Of(world()); }
  // ASSERT_TRUE leaves only this helper. A refused purchase marks the test as failed, but the
  // lines after the call still run.
  void Buy(const char* car) { ASSERT_TRUE(game::LocalCarsDataStorage::Instance()->BuyCar(car)); }
  // How often the store page was opened.
  [[nodiscard]] std::size_t Pages() {
    std::size_t count = 0;
    for (const auto& opened : engine::AddressOpener::Of(world()).Opened()) count += opened.url == kStorePage ? 1 : 0;
    return count;
  }
  // The whole text must match, so a launch with ticket 1 is not counted as a launch with ticket 2.
  [[nodiscard]] std::size_t Calls(const std::string& text) {
    std::size_t count = 0;
    for (const auto& call : Store().Calls()) count += call.text == text ? 1 : 0;
    return count;
  }
};

TEST_F(StorePromptsTest, APurchaseShowsThePromptPreparedAtStart) {
  Start();
  // Gives the store time to answer the first ticket request. Without this wait the purchase takes
  // the other path, shown in the next test.
  Seconds(1);
  Buy("Supra");
  Seconds(1);
  EXPECT_EQ(Calls("review launched with ticket 1"), 1u);
  EXPECT_EQ(Store().Count().reviewsShown, 1);
  EXPECT_EQ(Pages(), 0u);
}

TEST_F(StorePromptsTest, APurchaseBeforeTheFirstTicketWaitsForAForcedPreparation) {
  Start();
  Buy("Supra");
  Seconds(1);
  // One request comes from the start and one is forced by the purchase. The prompt then uses
  // ticket 2, not the one from the start.
  EXPECT_EQ(Calls("review ticket requested"), 2u);
  EXPECT_EQ(Calls("review launched with ticket 2"), 1u);
  EXPECT_EQ(Calls("review launched without a ticket"), 0u);
  EXPECT_EQ(Store().Count().reviewsShown, 1);
}

TEST_F(StorePromptsTest, ASecondPurchasePreparesANewTicketFirst) {
  Start();
  Seconds(1);
  Buy("Supra");
  Seconds(1);
  Buy("Spark");
  Seconds(1);
  // The first purchase uses up the ticket from the start, so the second needs one of its own: two
  // purchases, two tickets.
  EXPECT_EQ(Store().Count().ticketsGiven, 2);
  EXPECT_EQ(Calls("review launched with ticket 2"), 1u);
  EXPECT_EQ(Store().Count().reviewsShown, 2);
}

// One row of failures: the two refusals go into the store's answers, buy decides whether a
// purchase follows, and pages is the expected number of openings.
struct ReviewFailure {
  const char* name;
  bool ticketFails;
  bool reviewFails;
  bool buy;
  std::size_t pages;
};
void PrintTo(const ReviewFailure& failure, std::ostream* out) { *out << failure.name; }

class ReviewFailureTest : public StorePromptsTest, public ::testing::WithParamInterface<ReviewFailure> {};

TEST_P(ReviewFailureTest, OpensTheStorePageOnceAndAFailedStartAloneOpensNothing) {
  AppStoreAnswers answers;
  answers.ticketFails = GetParam().ticketFails;
  answers.reviewFails = GetParam().reviewFails;
  Start(answers);
  Seconds(1);
  if (GetParam().buy) Buy("Supra");
  Seconds(1);
  EXPECT_EQ(Pages(), GetParam().pages);
  // A refused forced preparation skips the launch: it would only open the page again.
  if (GetParam().ticketFails) {
    EXPECT_EQ(Calls("review launched without a ticket"), 0u);
  }
}

// The first two rows refuse the ticket and differ only in the purchase, so the change from 0 pages
// to 1 comes from the purchase. The third grants the ticket and refuses the launch, which also
// ends in one opening.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewFailureTest,
                         ::testing::Values(ReviewFailure{"TicketRefusedAtStartOnly", true, false, false, 0},
                                           ReviewFailure{"TicketRefusedOnDemand", true, false, true, 1},
                                           ReviewFailure{"LaunchRefused", false, true, true, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StorePromptsTest, TheUpdateCheckRunsOnceOneSecondAfterStartAndShowsTheFlowTheStoreHas) {
  AppStoreAnswers answers;
  answers.update = AppStoreAnswers::Update::Available;
  Start(answers);
  // Just short of the one second delay. The 0.5 s that follow bring the total to 1.4 s, past it.
  Seconds(0.9);
  EXPECT_EQ(Calls("update info requested"), 0u);
  Seconds(0.5);
  EXPECT_EQ(Calls("update info requested"), 1u);
  EXPECT_EQ(Calls("immediate update started"), 1u);
  EXPECT_TRUE(Store().UpdateFlowOnScreen());
  // Another scene and a wait longer than the delay would expose a check that is scheduled again
  // with each scene.
  Load("Main");
  Seconds(2);
  EXPECT_EQ(Calls("update info requested"), 1u);
}

TEST_F(StorePromptsTest, AFailedUpdateInfoEndsTheCheck) {
  AppStoreAnswers answers;
  answers.update = AppStoreAnswers::Update::Fail;
  Start(answers);
  Seconds(2);
  EXPECT_EQ(Calls("update info requested"), 1u);
  EXPECT_EQ(Calls("immediate update started"), 0u);
}

TEST_F(StorePromptsTest, WithoutAnUpdateTheStoreShowsNoFlow) {
  Start();
  Seconds(2);
  // The game starts the flow even when there is no update, and it is the store that shows nothing.
  // Hence one start and zero flows shown.
  EXPECT_EQ(Calls("immediate update started"), 1u);
  EXPECT_EQ(Store().Count().updateFlowsShown, 0);
}

TEST_F(StorePromptsTest, TheOnlineChoiceClearsAPendingCheckAndOtherwiseChecksAgain) {
  Start();
  Seconds(2);
  ASSERT_EQ(Calls("update info requested"), 1u);
  // The first check's handle stays set after it ended: this choice only clears it.
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  Seconds(1);
  EXPECT_EQ(Calls("update info requested"), 1u);
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  Seconds(1);
  EXPECT_EQ(Calls("update info requested"), 2u);
  // The first of these two choices clears the handle left by the second check, and the next one
  // starts the third.
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  Seconds(1);
  EXPECT_EQ(Calls("update info requested"), 3u);
}

TEST_F(StorePromptsTest, OffAndroidTheUpdateNeverChecks) {
  // Set before Start, since the boot is where the update client would be made. The two choices
  // below would start a check on Android, even if the first merely cleared a handle.
  world().Device().platform = "iOS";
  Start();
  Seconds(2);
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  game::ChooseGameModePanel::OnOnlineModeClick.Raise();
  Seconds(1);
  EXPECT_EQ(Calls("update client made"), 0u);
  EXPECT_EQ(Calls("update info requested"), 0u);
}

}  // namespace
