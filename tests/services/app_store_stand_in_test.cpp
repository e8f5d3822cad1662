/*
 * Checks how the local app store parses its key and value settings, and how the review and update
 * clients answer over simulated time. A client call returns a request at once, and the world has
 * to be stepped before that request is done; how it ends follows from the AppStoreAnswers set on
 * the store. The store also counts the review prompts and update flows it showed, which tells a
 * refused launch from a shown one.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/appstore/app_store_answers.h"
#include "services/appstore/app_store_clients.h"
#include "services/appstore/local_app_store.h"
#include "support/world_fixture.h"

namespace {

using services::AppStoreAnswers;
using services::LocalAppStore;

struct SettingCase {
  const char* key;
  const char* value;
  bool accepted;
};

class AppStoreSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(AppStoreSettingTest, AcceptsKnownValuesAndLeavesTheAnswersOnARefusal) {
  AppStoreAnswers answers;
  std::string error;
  const bool accepted = services::ApplyAppStoreSetting(answers, GetParam().key, GetParam().value, &error);
  EXPECT_EQ(accepted, GetParam().accepted) << error;
  if (!accepted) {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(services::Describe(answers), services::Describe(AppStoreAnswers{}));
  } else {
    // The accepted values in the table have to differ from the defaults: one equal to its default
    // would be accepted and still fail here.
    EXPECT_NE(services::Describe(answers), services::Describe(AppStoreAnswers{}));
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, AppStoreSettingTest,
                         ::testing::Values(SettingCase{"ticket", "fail", true}, SettingCase{"review", "fail", true},
                                           SettingCase{"update", "available", true},
                                           SettingCase{"update", "fail", true}, SettingCase{"delay", "1.5", true},
                                           SettingCase{"flow", "0", true}, SettingCase{"ticket", "maybe", false},
                                           SettingCase{"update", "yes", false}, SettingCase{"delay", "-1", false},
                                           SettingCase{"flow", "soon", false}, SettingCase{"colour", "red", false}));

class AppStoreStandInTest : public testing_support::WorldTest {
 protected:
  LocalAppStore& Store() { return LocalAppStore::Of(world()); }
};

TEST_F(AppStoreStandInTest, ATicketServesOneLaunchAndALaunchWithoutOneIsAnError) {
  services::ReviewClient client(world());
  const auto request = client.RequestReviewFlow();
  Frames();
  EXPECT_FALSE(request->IsDone());  // answers come a while later
  Seconds(0.3);
  ASSERT_TRUE(request->IsDone());
  ASSERT_TRUE(request->ticket);

  // The first launch uses the ticket up, so the second one with the same ticket fails, as does the
  // launch without any. Three launches therefore leave reviewsShown at 1.
  const auto first = client.LaunchReviewFlow(request->ticket);
  const auto again = client.LaunchReviewFlow(request->ticket);
  const auto none = client.LaunchReviewFlow(std::nullopt);
  Seconds(0.3);
  EXPECT_FALSE(first->Failed());
  EXPECT_TRUE(again->Failed());
  EXPECT_TRUE(none->Failed());
  EXPECT_EQ(Store().Count().reviewsShown, 1);
  EXPECT_TRUE(Logged("[AppStore] review prompt shown"));
}

TEST_F(AppStoreStandInTest, TheUpdateFlowShowsOnlyWhenAnUpdateIsAvailableAndEndsAfterItsLength) {
  AppStoreAnswers answers;
  answers.update = AppStoreAnswers::Update::Available;
  answers.flowLength = 2;
  Store().SetAnswers(answers);
  services::AppUpdateClient client(world());
  const auto info = client.GetAppUpdateInfo();
  Seconds(0.3);
  ASSERT_TRUE(info->IsDone());
  ASSERT_TRUE(info->info.updateAvailable);

  // Both updates start together. The one with an available update runs for its 2 s, while the one
  // given a default AppUpdateInfo fails. After 1 s the flow is still on screen; after 1 + 1.1 =
  // 2.1 s it has ended.
  const auto flow = client.StartUpdate(info->info, {});
  const auto nothing = client.StartUpdate(services::AppUpdateInfo{}, {});
  Seconds(1);
  EXPECT_TRUE(Store().UpdateFlowOnScreen());
  EXPECT_FALSE(flow->IsDone());
  EXPECT_TRUE(nothing->Failed());
  Seconds(1.1);
  EXPECT_TRUE(flow->IsDone());
  EXPECT_FALSE(Store().UpdateFlowOnScreen());
  EXPECT_EQ(Store().Count().updateFlowsShown, 1);

  // The existing client meets the changed answers without being made again.
  answers.update = AppStoreAnswers::Update::Fail;
  Store().SetAnswers(answers);
  const auto failed = client.GetAppUpdateInfo();
  Seconds(0.3);
  EXPECT_TRUE(failed->Failed());
  EXPECT_TRUE(Logged("[AppStore] update info refused: update service unavailable"));
}

}  // namespace
