/*
 * Checks the curtain that covers a scene change: how it opens on entry, closes on exit, and hands
 * over to the scene load. Most cases open a scene with nothing but a curtain and step through
 * time, reading the opacity together with whether input is blocked. The moments are chosen around
 * the stages: covered for one second, then a fade; on exit a fade first, then the load. The
 * remaining cases cover exits that overlap an entry or another load, a scene that cannot be
 * loaded, and play in a room.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/time/async_operation.h"
#include "engine/ui/panel_group.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/loading_window.h"
#include "game/online/net/pause_canvas.h"
#include "scenes/loading_curtain.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace {

using online_testing::OnlineSceneTest;

constexpr const char* kCurtainScene = "CurtainOnly";

// One phone in a scene that holds nothing but a curtain.
class LoadingWindowTest : public OnlineSceneTest {
 protected:
  void Open(bool useEnterAnimation = true) {
    AddPlayer("Alice");
    // Counted after AddPlayer, whose own way through the start scenes has already logged entries.
    entriesBefore_ = LogCount(1, "OnEnterScene");
    // The builder stays registered after Open returns, so it keeps its own copy of the flag.
    World(1).Scenes().Register(kCurtainScene, [useEnterAnimation](engine::World& world) {
      scenes::BuildLoadingCurtain(world)._useEnterAnimation = useEnterAnimation;
    });
    In(1, [&] { return World(1).Scenes().LoadScene(kCurtainScene); });
    Frames();
    ASSERT_TRUE(InScene(World(1), kCurtainScene));
  }
  // Looked up on each call, since a scene change replaces the curtain. The active scene must have
  // one, as the result is used without a check.
  game::LoadingWindow& Curtain() { return *World(1).FindObjectOfType<game::LoadingWindow>(true); }
  engine::ui::PanelGroup& Group() { return *Curtain().GetObject().GetComponent<engine::ui::PanelGroup>(); }
  float Alpha() { return Group().Alpha(); }
  bool Covers() { return Group().BlocksRaycasts() && Group().Interactable(); }
  void Exit() {
    In(1, [] { game::PauseCanvas::OnGoToMainScene.Raise("Main"); });
  }
  // This scene's entries, not those of the scenes before it.
  std::size_t Entries() { return LogCount(1, "OnEnterScene") - entriesBefore_; }
  std::string Scene() { return World(1).Scenes().ActiveSceneName(); }

 private:
  std::size_t entriesBefore_ = 0;
};

TEST_F(LoadingWindowTest, ASceneStartsCoveredForASecondThenTheCurtainFadesAway) {
  Open();
  EXPECT_EQ(Entries(), 1U);
  EXPECT_FLOAT_EQ(Alpha(), 1.F);
  EXPECT_TRUE(Covers());
  // 0.95 s is just inside the covered second, 1.25 s is in the middle of the fade, and by 1.65 s
  // the fade is over.
  Seconds(0.95);
  EXPECT_FLOAT_EQ(Alpha(), 1.F);
  Seconds(0.3);
  EXPECT_GT(Alpha(), 0.F);
  EXPECT_LT(Alpha(), 1.F);
  EXPECT_TRUE(Covers()) << "until the fade ends";
  Seconds(0.4);
  EXPECT_FLOAT_EQ(Alpha(), 0.F);
  EXPECT_FALSE(Group().Interactable());
  EXPECT_FALSE(Group().BlocksRaycasts());
}

TEST_F(LoadingWindowTest, WithoutTheEntryTheSceneStartsUncovered) {
  Open(false);
  // With the entry animation the screen would still be fully covered at this moment.
  Seconds(0.5);
  EXPECT_EQ(Entries(), 0U);
  EXPECT_FLOAT_EQ(Alpha(), 0.F);
  EXPECT_FALSE(Covers());
}

TEST_F(LoadingWindowTest, AnExitFadesInThenLoadsTheSceneHeldBackAFifthOfASecond) {
  Open();
  // Lets the entry finish, so the fade below starts from an open curtain.
  Seconds(2);
  Exit();
  EXPECT_TRUE(Logged(1, "OnExitScene"));
  EXPECT_TRUE(Covers());
  Seconds(0.3);
  EXPECT_GT(Alpha(), 0.F);
  EXPECT_LT(Alpha(), 1.F);
  // No load exists halfway through the fade: it begins once the screen is covered, so the player
  // does not see the scene go.
  EXPECT_EQ(Curtain()._sceneLoader, nullptr);
  Seconds(0.35);
  ASSERT_NE(Curtain()._sceneLoader, nullptr);
  EXPECT_EQ(Curtain()._sceneLoader->SceneName(), "Main");
  // Loaded or not, the scene may not take over yet; the curtain gives the permission after a short
  // hold.
  EXPECT_FALSE(Curtain()._sceneLoader->AllowSceneActivation());
  EXPECT_FLOAT_EQ(Alpha(), 1.F);
  EXPECT_EQ(Scene(), kCurtainScene) << "held back";
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kMain); }, 12));
}

TEST_F(LoadingWindowTest, AnExitDuringTheEntryIsNotUndoneByTheEntrysFade) {
  Open();
  // A slow load keeps this scene up well past the entry's second.
  World(1).Scenes().SetBackgroundLoadFrames(120);
  // Still inside the entry's covered second, so its fade-out lies ahead when the exit comes.
  Seconds(0.3);
  Exit();
  // 1.6 s after opening, the entry's fade would have nearly cleared the screen. Full opacity shows
  // that the exit stopped it.
  Seconds(1.3);
  EXPECT_EQ(Scene(), kCurtainScene);
  EXPECT_FLOAT_EQ(Alpha(), 1.F);
  EXPECT_TRUE(Covers());
  EXPECT_TRUE(Until([&] { return InScene(World(1), scenes::kMain); }, 240));
}

TEST_F(LoadingWindowTest, ASecondExitWhileTheSceneLoadsIsIgnored) {
  Open();
  World(1).Scenes().SetBackgroundLoadFrames(120);
  Seconds(2);
  Exit();
  // Long enough for the first exit to have begun its load, while the 120 frames keep that load
  // unfinished.
  Seconds(0.8);
  Exit();
  EXPECT_TRUE(Logged(1, "LoadingWindow: already loading 'Main'"));
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kMain); }, 240));
  // A second load would bring up the garage again and log a third entry within this time.
  Seconds(4);
  EXPECT_EQ(Entries(), 2U) << "this scene's and the garage's, once";
}

TEST_F(LoadingWindowTest, ASceneThatCannotLoadLeavesThePlayerWhereTheyWereUncovered) {
  Open();
  Seconds(2);
  In(1, [] { game::ChooseGameModePanel::OnOfflineModeClick.Raise("NoSuchScene"); });
  // Room for the whole way there and back: the curtain closes, the load fails, and the curtain
  // opens again. Staying closed would lock the player out of a scene that still works.
  Seconds(1.2);
  EXPECT_TRUE(Logged(1, "LoadingWindow: cannot load 'NoSuchScene'"));
  EXPECT_TRUE(InScene(World(1), kCurtainScene));
  EXPECT_FLOAT_EQ(Alpha(), 0.F);
  EXPECT_FALSE(Covers());
}

// In a room the room service loads the scenes: the curtain loads nothing and opens again.
TEST_F(LoadingWindowTest, InARoomTheCurtainLoadsNothingAndOpensAgain) {
  AddPlayer("Alice");
  Enter(1, kCity);
  Seconds(2);
  // Called directly on the curtain, so no other listener of the exit event takes part.
  In(1, [&] { Curtain().OnExitScene("Main"); });
  Seconds(0.6);
  EXPECT_TRUE(Logged(1, "LoadingWindow: in a room, the room service loads the scene"));
  Seconds(0.6);
  EXPECT_FLOAT_EQ(Alpha(), 0.F);
  EXPECT_FALSE(Covers());
  // One more second, in which a load started by mistake would have replaced the city scene.
  Seconds(1);
  EXPECT_TRUE(InScene(World(1), scenes::kCityMode));
  EXPECT_TRUE(Client(1).InRoom());
}

TEST_F(LoadingWindowTest, AKnownPlayerGoesFromStartToTheGarageBehindTheCurtain) {
  AddPlayer("Alice");
  EXPECT_EQ(LogCount(1, "OnExitScene"), 1U) << "Start's curtain, on the finished profile";
  EXPECT_EQ(LogCount(1, "OnEnterScene"), 2U) << "Start's and the garage's";
}

}  // namespace
