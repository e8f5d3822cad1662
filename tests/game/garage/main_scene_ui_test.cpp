/*
 * Checks which menu and header elements of the main scene are visible as tuning mode starts and
 * ends, and that the quest button opens its screen. Tuning is entered and left by raising the
 * static events, without clicking through the tuning window.
 */
#include <gtest/gtest.h>

#include "game/core/secure_car_keys_manager.h"
#include "game/garage/tuning_canvas.h"
#include "garage_fixture.h"

namespace {

constexpr const char* kPlay = "MenuCanvas/ActionButtons/PlayButton";
constexpr const char* kQuest = "MenuCanvas/ActionButtons/QuestButton";
constexpr const char* kNickname = "HeaderCanvas/NicknamePanel";
constexpr const char* kPartners = "HeaderCanvas/PartnersPanel";

class MainSceneUiTest : public testing_support::GarageTest {};

TEST_F(MainSceneUiTest, TuningHidesTheButtonsAndHeaderPanelsAndTheRewardCarHidesTheQuestForGood) {
  // The locked pass must come first, because the key stored in the second stays.
  for (const bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked ? "reward car unlocked" : "reward car locked");
    EnterGarage();
    if (unlocked) {
      ASSERT_TRUE(game::SecureCarKeysManager::SetCarKey("Chiron", 1));
      // The scene is loaded again so that it is built with the key already stored.
      Load("Main");
      Frames(2);
    }
    EXPECT_TRUE(Shown(kPlay));
    EXPECT_EQ(Shown(kQuest), !unlocked);

    game::TuningCanvas::OnEnterTuningMode.Raise();
    // Raised twice on purpose: a single exit must still bring everything back.
    game::TuningCanvas::OnEnterTuningMode.Raise();
    for (const char* hidden : {kPlay, kQuest, kNickname, kPartners}) EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(Shown("HeaderCanvas/MoneyPanel"));
    game::TuningCanvas::OnExitTuningMode.Raise();
    for (const char* back : {kPlay, kNickname, kPartners}) EXPECT_TRUE(Shown(back)) << back;
    EXPECT_EQ(Shown(kQuest), !unlocked);
  }
}

TEST_F(MainSceneUiTest, TheQuestButtonOpensTheQuestScreen) {
  EnterGarage();
  ASSERT_FALSE(Shown("GarageCanvas/QuestScreen"));
  ASSERT_TRUE(Click(kQuest).ok);
  EXPECT_TRUE(Shown("GarageCanvas/QuestScreen"));
}

}  // namespace
