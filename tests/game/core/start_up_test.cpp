/*
 * Boots the game in a test world and checks how nine singleton systems live across scene loads.
 * The tests share one path: Boot builds the start scene, Load switches to a registered scene, and
 * Frames lets the world advance before Instance is read. A system that is already alive wins over
 * a newcomer, and a newcomer takes over once the old one has been destroyed.
 */
#include <gtest/gtest.h>

#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "game/core/initializer.h"
#include "game/core/internet_connection_system.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/quality_manager.h"
#include "game/core/save_system.h"
#include "game/core/secure_car_keys_manager.h"
#include "game/core/settings.h"
#include "game/core/sound_system.h"
#include "game/core/vibrate_system.h"
#include "engine/tween/tweens.h"
#include "support/game_fixture.h"

namespace {

using namespace game;

class StartUpTest : public testing_support::GameTest {
 protected:
  // The chain stops at the first null pointer, so a false result tells that a system is missing
  // but not which one.
  static bool AllNineAlive() {
    return Initializer::Instance() && Settings::Instance() && SaveSystem::Instance() &&
           LocalCarsDataStorage::Instance() && IAPSystem::Instance() && AdsSystem::Instance() &&
           InternetConnectionSystem::Instance() && SoundSystem::Instance() && VibrateSystem::Instance();
  }
  // The builder adds nothing, so a system found after loading this scene must have been carried
  // over from the scene before.
  void RegisterEmptyScene(const std::string& name) {
    world().Scenes().Register(name, [](engine::World&) {});
  }
};

TEST_F(StartUpTest, BootRunsAfterInitOnceAndKeepsAllNineSystemsInEveryScene) {
  EXPECT_EQ(Initializer::Instance(), nullptr) << "none before the start scene exists";
  Boot();
  EXPECT_TRUE(AllNineAlive());
  EXPECT_EQ(LogCount("AfterInit"), 1u);
  EXPECT_EQ(world().TargetFrameRate(), 60);

  RegisterEmptyScene("Elsewhere");
  Load("Elsewhere");
  Frames();
  EXPECT_TRUE(AllNineAlive()) << "the systems survive a scene change";
  EXPECT_EQ(AdsSystem::Instance()->GetObject().Parent(), nullptr) << "detached from its parent";
}

TEST_F(StartUpTest, TheStartSceneLoadedAgainLeavesTheFirstSystemsRunning) {
  Boot();
  IAPSystem* wallet = IAPSystem::Instance();
  AdsSystem* ads = AdsSystem::Instance();
  // Taken after the boot, when the kept systems are already in place. Equal pointers alone would
  // not reveal leftover duplicates, but an equal count of root objects does.
  const std::size_t objects = world().RootObjects().size();

  Load("Start");
  Frames();
  EXPECT_EQ(IAPSystem::Instance(), wallet);
  EXPECT_EQ(AdsSystem::Instance(), ads);
  EXPECT_EQ(world().RootObjects().size(), objects) << "the copies vanished";
  EXPECT_EQ(LogCount("AfterInit"), 1u);
}

TEST_F(StartUpTest, ASecondCopyInOneSceneDestroysItsWholeObject) {
  // An empty marker placed beside the duplicate system. If only the duplicate component were
  // destroyed, the marker would still be found.
  struct Bystander : engine::Component {};
  world().Scenes().Register("Twice", [](engine::World& w) {
    w.CreateObject("First").AddComponent<SoundSystem>();
    engine::Object& second = w.CreateObject("Second");
    second.AddComponent<SoundSystem>();
    second.AddComponent<Bystander>();
  });
  Load("Twice");
  Frames();
  ASSERT_NE(SoundSystem::Instance(), nullptr);
  EXPECT_EQ(SoundSystem::Instance()->GetObject().Name(), "First");
  EXPECT_EQ(world().Find("Second"), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Bystander>(true), nullptr);
}

TEST_F(StartUpTest, AnInitializerInALaterSceneRunsNoStepAgain) {
  Boot();
  // The kept quality manager sets the frame rate again in every scene; only the initializer counts here.
  world().FindObjectOfType<QualityManager>()->SetEnabled(false);
  // Differs from the 60 that the boot sets, so an initializer step that ran again would show up as
  // a changed rate.
  world().SetTargetFrameRate(30);
  storage().Prefs().SetInt("m8", 1);  // a plain key the migration would copy
  world().Scenes().Register("Later", [](engine::World& w) { w.CreateObject("Init").AddComponent<Initializer>(); });
  Load("Later");
  Frames();
  EXPECT_EQ(world().TargetFrameRate(), 30);
  EXPECT_FALSE(storage().Protected().HoldsOwnEntry("m8"));
  EXPECT_EQ(LogCount("AfterInit"), 1u);
  EXPECT_EQ(world().Find("Init"), nullptr);
}

TEST_F(StartUpTest, ADestroyedSystemReadsAsNoneAndALaterCopyTakesItsPlace) {
  Boot();
  world().Destroy(*SoundSystem::Instance());
  Frames();
  EXPECT_EQ(SoundSystem::Instance(), nullptr);
  // By now Instance is null, so this copy is accepted. With the first system still alive it would
  // be destroyed, as the second object in the scene named Twice is.
  world().Scenes().Register("Replacement", [](engine::World& w) { w.CreateObject("Sound").AddComponent<SoundSystem>(); });
  Load("Replacement");
  ASSERT_NE(SoundSystem::Instance(), nullptr);
  EXPECT_EQ(SoundSystem::Instance()->GetObject().Name(), "Sound");
}

}  // namespace
