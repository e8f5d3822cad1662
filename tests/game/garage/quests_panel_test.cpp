/*
 * Tests the quest screen, which works out its counters and marks from stored preferences when it
 * is shown, and grants the quest car at that moment. The tests therefore write preferences first
 * and call ShowQuests after each change; without that call they would read the old texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "game/core/secure_car_keys_manager.h"
#include "garage_fixture.h"

namespace {

constexpr const char* kScreen = "GarageCanvas/QuestScreen";
// The mark's colour once a quest is done. Marked compares it exactly, so the red part is spelled
// out as 165/255 in float precision.
constexpr glm::vec4 kDone{0.64705884f, 1, 0, 1};

class QuestsPanelTest : public testing_support::GarageTest {
 protected:
  // Hides and shows the screen, with a frame after each step, so that it refreshes even if it was
  // already open.
  void ShowQuests() {
    engine::Object* screen = world().FindByPath(kScreen, true);
    ASSERT_NE(screen, nullptr);
    screen->SetActive(false);
    Frames();
    screen->SetActive(true);
    Frames();
  }
  std::string Count(const char* quest) { return Text(std::string(kScreen) + "/Quests/" + quest + "/Count"); }
  bool Marked(const char* quest) {
    const auto* mark = world().Find(std::string(kScreen) + "/Quests/" + quest + "/Mark");
    return mark->GetComponent<engine::ui::Image>()->Color() == kDone;
  }
  void SetPref(const char* key, int value) { storage().Prefs().SetInt(key, value); }
};

TEST_F(QuestsPanelTest, AFreshInstallCountsFromZeroAndLeavesTheKeyQuestAsTheSceneHasIt) {
  EnterGarage();
  ShowQuests();
  EXPECT_EQ(Count("Key"), "0/1");
  EXPECT_EQ(Count("Duels"), "0/5");
  EXPECT_EQ(Count("King"), "0/3");
  EXPECT_FALSE(Marked("Key") || Marked("Duels") || Marked("King"));
}

TEST_F(QuestsPanelTest, ACompletedQuestShowsItsFullCountWhateverItsCounterHolds) {
  EnterGarage();
  SetPref("VolgaWins", 3);
  SetPref("DamasWins", 2);
  ShowQuests();
  EXPECT_EQ(Count("Duels"), "3/5");
  EXPECT_EQ(Count("King"), "2/3");
  // The completed flag outranks the counter: VolgaWins still holds 3, but the text goes from 3/5
  // to 5/5. King keeps its own count.
  SetPref("questCompleted_2", 1);
  ShowQuests();
  EXPECT_EQ(Count("Duels"), "5/5");
  EXPECT_TRUE(Marked("Duels"));
  EXPECT_FALSE(Marked("King"));
}

TEST_F(QuestsPanelTest, TheQuestCarIsGrantedOnlyOnceAllThreeAreDone) {
  EnterGarage();
  SetPref("questCompleted_2", 1);
  SetPref("questCompleted_3", 1);
  ShowQuests();
  // Two quests of three are done here, so no key may exist yet.
  EXPECT_FALSE(game::SecureCarKeysManager::HasCarKey("Chiron"));
  // The world's quest pickup stores the plain key.
  SetPref("ch", 1);
  ShowQuests();
  EXPECT_EQ(Count("Key"), "1/1");
  EXPECT_TRUE(Marked("Key"));
  EXPECT_TRUE(game::SecureCarKeysManager::HasCarKey("Chiron"));
  // Showing the screen again with everything done must leave the key at 1 and not add to it.
  ShowQuests();
  EXPECT_EQ(game::SecureCarKeysManager::GetCarKey("Chiron", 0), 1);
}

}  // namespace
