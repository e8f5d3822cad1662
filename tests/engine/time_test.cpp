/*
 * Steps a world by hand and checks what has run after a known stretch of game or real time. The
 * Timed component's routines append a word to notes after the waits they pass, so a test starts a
 * routine, steps frames or seconds through the fixture and reads how far it got. The same stepping
 * drives delayed calls, fixed updates, a background scene load and quitting the world from inside
 * a routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/async_operation.h"
#include "support/world_fixture.h"

namespace {

using engine::Routine;

class Timed : public engine::Component {
 public:
  std::vector<std::string> notes;

  // "begin" is noted before the first wait, so it is there once StartRoutine returns. The real
  // wait starts only after the game wait has ended; the two never run side by side.
  Routine Waits(double game, double real) {
    notes.push_back("begin");
    co_await engine::WaitSeconds(game);
    notes.push_back("game");
    co_await engine::WaitRealSeconds(real);
    notes.push_back("real");
  }
  Routine Frames() {
    co_await engine::NextFrame();
    notes.push_back("frame " + std::to_string(GetWorld().GetClock().FrameCount()));
    co_await engine::EndOfFrame();
    notes.push_back("end of frame");
    co_await engine::NextFixedStep();
    notes.push_back("fixed");
  }
  // The routine keeps a reference to the caller's flag across its suspension, so that variable
  // must outlive the wait.
  Routine Until(const bool& flag) {
    co_await engine::WaitUntil([&flag] { return flag; });
    notes.push_back("until");
  }
  // Awaiting the child's handle holds the parent until the child has ended, so "child done"
  // follows the child's own "real".
  Routine Parent() {
    co_await StartRoutine(Waits(0.1, 0.1));
    notes.push_back("child done");
  }
  // The pointer is taken by value so the suspended routine holds its own share of the operation.
  Routine Loader(std::shared_ptr<engine::AsyncOperation> operation) {
    co_await engine::WaitFor(operation);
    notes.push_back("loaded");
  }
  // Waiting a frame first makes the throw happen while the world steps the routine, not inside the
  // StartRoutine call.
  Routine Throws() {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  }
};

class TimeTest : public testing_support::WorldTest {
 protected:
  Timed& timed = Make("Timed").AddComponent<Timed>();
  engine::Clock& clock = world().GetClock();
};

TEST_F(TimeTest, RoutinesWaitOnTheRightClockAndTimeScaleZeroFreezesGameTime) {
  timed.StartRoutine(timed.Waits(1.0, 0.5));
  EXPECT_EQ(timed.notes, std::vector<std::string>{"begin"}) << "runs to its first wait at once";
  clock.SetTimeScale(0);
  Seconds(5);
  EXPECT_EQ(timed.notes.size(), 1u) << "game seconds do not pass at time scale 0";
  clock.SetTimeScale(2);
  // At scale 2 these 0.45 real seconds are 0.9 game seconds, short of the 1.0 wait; the next 0.1
  // brings 1.1. The five seconds at scale 0 added nothing.
  Seconds(0.45);
  EXPECT_EQ(timed.notes.size(), 1u);
  Seconds(0.1);
  EXPECT_EQ(timed.notes.size(), 2u);
  clock.SetTimeScale(0);
  // The 0.5 s real wait began somewhere within the previous step, so 0.51 s covers it wherever
  // that was.
  Seconds(0.51);
  EXPECT_EQ(timed.notes.back(), "real") << "real seconds pass regardless of the scale";
}

TEST_F(TimeTest, FrameEndOfFrameFixedStepConditionAndChildRoutines) {
  const long frame = clock.FrameCount();
  timed.StartRoutine(timed.Frames());
  bool flag = false;
  timed.StartRoutine(timed.Until(flag));
  timed.StartRoutine(timed.Parent());
  // "begin" comes first because the parent's child notes it on starting, while the other two
  // routines wait before noting anything.
  Frames(1);
  EXPECT_EQ(timed.notes, (std::vector<std::string>{"begin", "frame " + std::to_string(frame + 1), "end of frame"}));
  // Two frames of 1/60 s make 0.033 s, more than the 0.02 s between fixed steps, so at least one
  // falls inside.
  Frames(2);
  EXPECT_EQ(timed.notes.back(), "fixed");
  flag = true;
  // Covers the child's 0.1 game and 0.1 real seconds, one after the other, with room for frame
  // rounding.
  Seconds(0.25);
  EXPECT_NE(std::find(timed.notes.begin(), timed.notes.end(), "until"), timed.notes.end());
  EXPECT_EQ(timed.notes.back(), "child done");
}

TEST_F(TimeTest, RoutinesStopWithTheirObjectAndAnErrorIsLogged) {
  timed.StartRoutine(timed.Waits(0.1, 0.1));
  // Going inactive ends the routine for good: switching back on before a frame has passed doesn't
  // bring it back.
  timed.GetObject().SetActive(false);
  timed.GetObject().SetActive(true);
  Seconds(1);
  EXPECT_EQ(timed.notes, std::vector<std::string>{"begin"});

  timed.GetObject().SetActive(false);
  EXPECT_FALSE(timed.StartRoutine(timed.Waits(0, 0)).IsRunning());
  EXPECT_TRUE(Logged("Routine couldn't be started because the object 'Timed' is inactive"));

  timed.GetObject().SetActive(true);
  const auto failing = timed.StartRoutine(timed.Throws());
  Frames(2);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_TRUE(Logged("Routine stopped by an error: boom"));
}

TEST_F(TimeTest, StoppedRoutineNeverResumes) {
  const auto handle = timed.StartRoutine(timed.Waits(0.1, 0));
  timed.StopRoutine(handle);
  Seconds(1);
  EXPECT_EQ(timed.notes, std::vector<std::string>{"begin"});
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TimeTest, DelayedCallsByNameFollowGameTimeAndDieWithTheirComponent) {
  int once = 0;
  int repeated = 0;
  timed.Invoke("Once", 0.5, [&] { ++once; });
  // First due at 0.1 s and then every 0.1 s, so 0.55 s holds the calls at 0.1, 0.2, 0.3, 0.4 and
  // 0.5: five.
  timed.InvokeRepeating("Tick", 0.1, 0.1, [&] { ++repeated; });
  EXPECT_TRUE(timed.IsInvoking("Once"));
  Seconds(0.45);
  EXPECT_EQ(once, 0);
  Seconds(0.1);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(timed.IsInvoking("Once"));
  EXPECT_EQ(repeated, 5);

  clock.SetTimeScale(0);
  Seconds(1);
  EXPECT_EQ(repeated, 5) << "delayed calls run on game time";
  clock.SetTimeScale(1);

  timed.CancelInvoke("Tick");
  Seconds(0.5);
  EXPECT_EQ(repeated, 5);

  timed.Invoke("Later", 0.1, [&] { ++once; });
  world().Destroy(timed.GetObject());
  Seconds(0.5);
  EXPECT_EQ(once, 1);
}

TEST_F(TimeTest, FiftyFixedStepsPerGameSecond) {
  struct Counter : engine::Component {
    int steps = 0;
    void OnFixedUpdate() override { ++steps; }
  };
  auto& counter = Make("Counter").AddComponent<Counter>();
  Frames(1);  // started
  counter.steps = 0;
  Seconds(1);
  EXPECT_EQ(counter.steps, 50);
}

TEST_F(TimeTest, BackgroundLoadHoldsActivationUntilAllowed) {
  world().Scenes().Register("Main", [](engine::World& w) { w.CreateObject("Garage"); });
  auto operation = world().Scenes().LoadSceneAsync("Main");
  ASSERT_NE(operation, nullptr);
  operation->SetAllowSceneActivation(false);
  // The loader routine and its notes live on this object and are read after the switch to Main, so
  // it has to outlast the Test scene.
  timed.GetObject().GetWorld().KeepAcrossScenes(timed.GetObject());
  timed.StartRoutine(timed.Loader(operation));
  Frames(10);
  EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
  EXPECT_FALSE(operation->IsDone());
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Test");

  operation->SetAllowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Main");
  EXPECT_NE(world().Find("Garage"), nullptr);
  EXPECT_EQ(timed.notes.back(), "loaded");

  EXPECT_EQ(world().Scenes().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(world().Scenes().LoadScene("Nowhere"));
  EXPECT_TRUE(Logged("Scene 'Nowhere' couldn't be loaded because it is not registered"));
}


TEST_F(TimeTest, ARoutineThatQuitsTheWorldEndsCleanly) {
  struct Quitter : engine::Component {
    Routine QuitNow() {
      GetWorld().Quit();
      co_return;
    }
    Routine QuitLater() {
      co_await engine::NextFrame();
      GetWorld().Quit();
      // Leaves the routine suspended when the world quits at the end of the frame, so quitting
      // with an unfinished routine is covered too.
      co_await engine::NextFrame();
    }
  };
  auto& now = Make("Now").AddComponent<Quitter>();
  now.StartRoutine(now.QuitNow());
  EXPECT_TRUE(world().HasQuit()) << "outside a frame the quit is at once";

  auto fresh = std::make_unique<engine::World>();
  // Declared after the world it refers to, so it is destroyed first.
  const engine::World::Scope scope(*fresh);
  auto& later = fresh->CreateObject("Later").AddComponent<Quitter>();
  later.StartRoutine(later.QuitLater());
  long quitFrame = 0;
  fresh->AddQuitHook([&] { quitFrame = fresh->GetClock().FrameCount(); });
  fresh->StepFrames(3);
  EXPECT_TRUE(fresh->HasQuit());
  EXPECT_EQ(quitFrame, 1) << "inside a frame it waits for the frame's end";
}

}  // namespace
