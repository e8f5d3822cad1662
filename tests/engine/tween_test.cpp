/*
 * Plays tweens and sequences on a world stepped frame by frame and checks values, callback order
 * and lifetime against exact frame numbers, at 60 frames to the second. The fixture lends a float
 * to animate, a journal that callbacks write to, and a start frame from which both stepping and
 * journal entries count. Tweens belong to the world that is current when they are made and advance
 * only when that world steps. Many tests are tables of cases whose tweens refer to locals of the
 * loop body, so what is still running has to be killed before a pass ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;
using engine::tween::Ease;
using engine::tween::NewSequence;
using engine::tween::Sequence;
using engine::tween::Tween;
using engine::tween::Tweens;
namespace tw = engine::tween;

using Journal = std::vector<std::string>;

class TweenTest : public testing_support::WorldTest {
 public:
  Tweens& tweens() { return Tweens::Of(world()); }
  // A float tween from the fixture's value, linear unless told otherwise.
  Tween ValueTo(float to, double duration) {
    // Captures the fixture rather than a copy of the value, so a test can change value while the
    // tween waits or runs.
    return tw::To([this] { return value; }, [this](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
  }
  // Steps whole frames so timings read exactly.
  void FramesTo(long frame) { Frames(static_cast<int>(frame - (world().GetClock().FrameCount() - startFrame))); }
  // The frame is read when the callback runs, not when Note is called. It counts from startFrame,
  // so a test that moves startFrame on gets entries counted from its new start: "down@12" means
  // twelve frames after it.
  std::function<void()> Note(const std::string& what) {
    return
        [this, what] { journal.push_back(what + "@" + std::to_string(world().GetClock().FrameCount() - startFrame)); };
  }
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees.
  static bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

  float value = 0;
  Journal journal;
  // Frame zero for both FramesTo and Note; tests that play several rounds set it again before
  // each.
  long startFrame = world().GetClock().FrameCount();
};

TEST_F(TweenTest, OneTweenFollowsItsEaseFromStartToEnd) {
  struct Case {
    const char* name;
    std::optional<Ease> ease;                      // none: the default
    std::vector<std::pair<long, float>> timeline;  // frame since start -> value
  };
  // The tween runs from 0 to 10 in 60 frames. At frame 15, a quarter through, out-quad gives 1 -
  // 0.75 * 0.75 = 0.4375 and so 4.375; in-out gives 2 * 0.25 * 0.25 = 0.125 and so 1.25. Frame 90
  // shows that the end value stays and completion isn't repeated.
  const std::vector<Case> cases = {
      {"linear", Ease::Linear, {{15, 2.5f}, {30, 5.f}, {45, 7.5f}, {60, 10.f}, {90, 10.f}}},
      {"out quad", Ease::OutQuad, {{15, 4.375f}, {30, 7.5f}, {45, 9.375f}, {60, 10.f}, {90, 10.f}}},
      {"in-out quad", Ease::InOutQuad, {{15, 1.25f}, {30, 5.f}, {45, 8.75f}, {60, 10.f}, {90, 10.f}}},
      {"default is out quad", std::nullopt, {{15, 4.375f}, {30, 7.5f}, {60, 10.f}}},
  };
  for (const Case& c : cases) {
    // The tween starts from whatever value holds, so the last case's 10 has to be cleared first.
    value = 0;
    startFrame = world().GetClock().FrameCount();
    int completed = 0;
    // Built without ValueTo, which sets a linear ease and would hide the default that the last
    // case checks.
    Tween tween = tw::To([this] { return value; }, [this](float v) { value = v; }, 10.f, 1.0).OnComplete([&completed] {
      ++completed;
    });
    if (c.ease) tween.SetEase(*c.ease);
    for (const auto& [frame, expected] : c.timeline) {
      FramesTo(frame);
      EXPECT_NEAR(value, expected, 1e-4) << c.name << " at frame " << frame;
      EXPECT_EQ(completed, frame >= 60 ? 1 : 0) << c.name << " at frame " << frame;
      EXPECT_EQ(tween.IsActive(), frame < 60) << c.name << " at frame " << frame;
    }
  }
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
  value = 5;
  // The delay ends at frame 30, after value was changed to 3 at frame 15. Running from 3 to 15,
  // the tween is at 9 halfway, at frame 60; a start read at creation would give 10 there.
  const Tween tween = ValueTo(15, 1.0).SetDelay(0.5);
  struct Step {
    long frame;
    std::function<void()> act;
    float expected;
    bool playing;
  };
  const std::vector<Step> steps = {
      {15, [this] { value = 3; }, 3, false},  // changed by someone else while the tween waits
      {30, {}, 3, true},
      {60, {}, 9, true},
      {90, {}, 15, false},
  };
  for (const Step& step : steps) {
    FramesTo(step.frame);
    // Runs before the checks, so the step at frame 15 already expects the value it has just
    // written.
    if (step.act) step.act();
    EXPECT_NEAR(value, step.expected, 1e-4) << "frame " << step.frame;
    EXPECT_EQ(tween.IsPlaying(), step.playing) << "frame " << step.frame;
  }
}

TEST_F(TweenTest, ASequencePlaysAppendJoinIntervalAndCallbacksOnItsTimeline) {
  float x = 0;
  float y = 0;
  float z = 0;
  auto moveX = [&x](float to, double duration) {
    return tw::To([&x] { return x; }, [&x](float v) { x = v; }, to, duration).SetEase(Ease::Linear);
  };
  // Append and AppendInterval push the end of the timeline on: x there 0 to 0.5 s, a pause to 1.0,
  // x back to 1.25. Join starts y together with the tween appended before it, and Insert places z
  // at 0.25 s without moving the end, so the whole lasts 75 frames.
  NewSequence()
      .Append(moveX(1, 0.5).OnComplete(Note("x there")))
      .Join(tw::To([&y] { return y; }, [&y](float v) { y = v; }, 2.f, 0.25)
                .SetEase(Ease::Linear)
                .OnComplete(Note("y there")))
      .AppendCallback(Note("first"))
      .AppendInterval(0.5)
      .AppendCallback(Note("second"))
      .Append(moveX(0, 0.25).OnComplete(Note("x back")))
      .Insert(0.25, tw::To([&z] { return z; }, [&z](float v) { z = v; }, 1.f, 0.25)
                        .SetEase(Ease::Linear)
                        .OnComplete(Note("z there")))
      .OnComplete(Note("sequence"));
  // Intervals and callbacks aren't counted as tweens.
  EXPECT_EQ(tweens().ActiveCount(), 5) << "the sequence and its four tweens";

  struct Point {
    long frame;
    float x, y, z;
  };
  // Frame 24 is 9 of the 15 frames of z, which starts at frame 15, hence 0.6. Frame 69 is 9 of the
  // 15 frames of the way back, hence x at 1 - 0.6 = 0.4.
  for (const Point& point : std::vector<Point>{
           {6, 0.2f, 0.8f, 0}, {15, 0.5f, 2, 0}, {24, 0.8f, 2, 0.6f}, {30, 1, 2, 1}, {60, 1, 2, 1}, {69, 0.4f, 2, 1}}) {
    FramesTo(point.frame);
    EXPECT_NEAR(x, point.x, 1e-4) << "frame " << point.frame;
    EXPECT_NEAR(y, point.y, 1e-4) << "frame " << point.frame;
    EXPECT_NEAR(z, point.z, 1e-4) << "frame " << point.frame;
  }
  FramesTo(100);
  EXPECT_FLOAT_EQ(x, 0);
  // At frame 30 both tweens report their end before the callback placed at that same moment,
  // although z was inserted after the callback was added.
  EXPECT_EQ(journal,
            (Journal{"y there@15", "x there@30", "z there@30", "first@30", "second@60", "x back@75", "sequence@75"}));
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, APunchGoesUpAndBackAndCompletingItRunsEveryPartOnce) {
  engine::Transform& button = Make("Button").GetTransform();
  auto punch = [&] {
    return NewSequence()
        .Append(tw::ScaleTo(button, 1.05f, 0.2).OnComplete(Note("up")))
        .AppendCallback(Note("middle"))
        .Append(tw::ScaleTo(button, 1.f, 0.2).OnComplete(Note("down")))
        .OnComplete(Note("done"));
  };
  punch();
  // The way back starts from where the way up ended (default out-quad ease).
  for (const auto& [frame, scale] :
       std::vector<std::pair<long, float>>{{6, 1.0375f}, {12, 1.05f}, {18, 1.0125f}, {24, 1.f}}) {
    // Each way takes 12 frames. Out-quad is three quarters done at its halfway point: 1 + 0.05 *
    // 0.75 = 1.0375 at frame 6, and 1.05 - 0.05 * 0.75 = 1.0125 at frame 18.
    FramesTo(frame);
    EXPECT_NEAR(button.LocalScale().x, scale, 1e-4) << "frame " << frame;
  }
  EXPECT_EQ(journal, (Journal{"up@12", "middle@12", "down@24", "done@24"}));

  journal.clear();
  startFrame = world().GetClock().FrameCount();
  Sequence again = punch();
  Frames(3);
  // Runs the rest of the timeline within this call, in timeline order, so all four notes carry
  // frame 3.
  again.Complete();
  EXPECT_EQ(journal, (Journal{"up@3", "middle@3", "down@3", "done@3"}));
  EXPECT_FLOAT_EQ(button.LocalScale().x, 1.f);
  again.Complete();
  Frames(30);
  EXPECT_EQ(journal.size(), 4u) << "nothing runs twice";
}

TEST_F(TweenTest, AChainedPunchTakesItsSecondStepFromTheNextFrame) {
  engine::Transform& button = Make("Button").GetTransform();
  auto punch = [&] {
    // The way back is made only when the way up completes, at frame 12. It takes its first step a
    // frame later, so its 12 steps end at frame 24.
    tw::ScaleTo(button, 1.05f, 0.2).OnComplete([&] { tw::ScaleTo(button, 1.f, 0.2).OnComplete(Note("down")); });
  };
  punch();
  FramesTo(30);
  EXPECT_EQ(journal, Journal{"down@24"});

  // Completing by target finishes what runs now; the way back it starts then plays out.
  journal.clear();
  startFrame = world().GetClock().FrameCount();
  punch();
  Frames(3);
  // Counts the way up alone. The way back is born in that tween's callback during this call and is
  // left to play, so the scale stands at 1.05 and the end comes at 3 + 12 = 15.
  EXPECT_EQ(tweens().Complete(button), 1);
  EXPECT_FLOAT_EQ(button.LocalScale().x, 1.05f);
  FramesTo(15);
  EXPECT_EQ(journal, Journal{"down@15"});
  EXPECT_FLOAT_EQ(button.LocalScale().x, 1.f);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
  struct Case {
    double timeScale;
    float game, real;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 1}, {0.5, 0.5f, 1}, {1, 1, 1}}) {
    world().GetClock().SetTimeScale(c.timeScale);
    float game = 0;
    float real = 0;
    tw::To([&game] { return game; }, [&game](float v) { game = v; }, 1.f, 1.0).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on real time; the one above keeps the default, game time.
    tw::To([&real] { return real; }, [&real](float v) { real = v; }, 1.f, 1.0).SetEase(Ease::Linear).SetUpdate(true);
    Seconds(1);
    EXPECT_NEAR(game, c.game, 1e-4) << "time scale " << c.timeScale;
    EXPECT_NEAR(real, c.real, 1e-4) << "time scale " << c.timeScale;
    // At scales 0 and 0.5 the game tween is still running and refers to this pass's locals, so it
    // must be gone before they are.
    tweens().KillAll();
  }

  world().GetClock().SetTimeScale(0);
  startFrame = world().GetClock().FrameCount();
  tw::DelayedCall(0.5, Note("game call"));
  tw::DelayedCall(0.5, Note("real call"), true);
  // A sequence on real time drives its tweens on real time, whatever they were set to.
  NewSequence().Append(ValueTo(1, 0.5)).AppendCallback(Note("real sequence")).SetUpdate(true);
  FramesTo(60);
  EXPECT_EQ(journal, (Journal{"real call@30", "real sequence@30"}));
  EXPECT_FLOAT_EQ(value, 1);
  // Game time stood still for the first 60 frames, so the call's half second is counted from here
  // and ends at frame 90.
  world().GetClock().SetTimeScale(1);
  FramesTo(90);
  EXPECT_EQ(journal.back(), "game call@90");
}

TEST_F(TweenTest, KillingByTargetStopsWhereItStandsAndCompletingFinishes) {
  struct Case {
    const char* name;
    std::function<int(Tweens&, Object& moved, Object& other)> act;
    // What the call returns: how many tweens it reached.
    int found;
    float scaleAfter;  // of the moved object, a second later
    int completions;
  };
  // The moved object is at 1.5 when the action runs, halfway from 1 to 2. Only a plain kill on its
  // transform leaves it there. Killing the other object's tween lets this one finish by itself,
  // and asking by object finds nothing because ScaleTo is tied to the transform.
  const std::vector<Case> cases = {
      {"kill", [](Tweens& t, Object& moved, Object&) { return t.Kill(moved.GetTransform()); }, 1, 1.5f, 0},
      {"kill and complete", [](Tweens& t, Object& moved, Object&) { return t.Kill(moved.GetTransform(), true); }, 1, 2,
       1},
      {"complete", [](Tweens& t, Object& moved, Object&) { return t.Complete(moved.GetTransform()); }, 1, 2, 1},
      {"another target", [](Tweens& t, Object&, Object& other) { return t.Kill(other.GetTransform()); }, 1, 2, 1},
      {"by object, not tied to it", [](Tweens& t, Object& moved, Object&) { return t.Kill(moved); }, 0, 2, 1},
  };
  for (const Case& c : cases) {
    Object& moved = Make("Moved");
    Object& other = Make("Other");
    int completions = 0;
    tw::ScaleTo(moved.GetTransform(), 2.f, 1.0).SetEase(Ease::Linear).OnComplete([&completions] { ++completions; });
    tw::ScaleTo(other.GetTransform(), 3.f, 1.0);
    Seconds(0.5);
    EXPECT_EQ(c.act(tweens(), moved, other), c.found) << c.name;
    // Takes the total to 1.5 s, past the tween's length, so one that was missed or left alone has
    // finished by now.
    Seconds(1);
    EXPECT_NEAR(moved.GetTransform().LocalScale().x, c.scaleAfter, 1e-4) << c.name;
    EXPECT_EQ(completions, c.completions) << c.name;
    tweens().KillAll();
  }
}

TEST_F(TweenTest, ASequenceIsFoundByWhatItsTweensMoveAndOnlyItDrivesThem) {
  engine::Transform& button = Make("Button").GetTransform();
  Tween up = tw::ScaleTo(button, 1.05f, 0.2);
  const Sequence punch = NewSequence().Append(up).Append(tw::ScaleTo(button, 1.f, 0.2)).OnComplete(Note("done"));
  // The sequence took this tween over in Append, so the call only logs and the tween plays on.
  up.Kill();
  EXPECT_TRUE(Logged("driven by the sequence"));
  Frames(6);
  EXPECT_TRUE(up.IsPlaying()) << "a tween inside a sequence ignores its own controls";
  EXPECT_EQ(tweens().Kill(button), 1) << "the sequence, not its tweens one by one";
  EXPECT_FALSE(punch.IsActive());
  EXPECT_FALSE(up.IsActive());
  // The punch needs 24 frames in all, so an empty journal after 30 more shows that a plain kill
  // runs no completion.
  Frames(30);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  struct Case {
    const char* name;
    // Starts a tween on the object that calls touch at its end or on its steps.
    std::function<void(TweenTest&, Object&, std::function<void()> touch)> start;
    // True destroys just the panel group and leaves its object alive; false destroys the whole
    // object.
    bool componentOnly;
  };
  const std::vector<Case> cases = {
      {"transform",
       [](TweenTest&, Object& o, auto touch) { tw::ScaleTo(o.GetTransform(), 2.f, 1.0).OnComplete(touch); }, false},
      {"panel group",
       [](TweenTest&, Object& o, auto touch) {
         tw::FadeTo(*o.GetComponent<engine::ui::PanelGroup>(), 0.f, 1.0).OnComplete(touch);
       },
       true},
      {"panel fading out",
       [](TweenTest&, Object& o, auto touch) {
         tw::FadeOut(*o.GetComponent<engine::ui::PanelGroup>(), 1.0).OnComplete(touch);
       },
       true},
      {"tied with SetTarget",
       [](TweenTest& t, Object& o, auto touch) {
         // ValueTo animates the fixture's float, so SetTarget alone ties this tween to the panel.
         // Its touch runs on steps rather than at the end, so touches may be above zero before the
         // panel goes.
         t.ValueTo(1, 1.0).SetTarget(*o.GetComponent<engine::ui::PanelGroup>()).OnUpdate(touch);
       },
       true},
      {"delayed call tied to its object",
       [](TweenTest&, Object& o, auto touch) { tw::DelayedCall(0.5, touch).SetTarget(o); }, false},
      {"inside a sequence",
       [](TweenTest&, Object& o, auto touch) {
         // The object is destroyed after 3 frames, 0.05 s, while the sequence is still in its
         // opening interval. It has to stop for the target of a tween that hasn't begun.
         NewSequence()
             .AppendInterval(0.1)
             .Append(tw::LocalMoveTo(o.GetTransform(), glm::vec3(1), 0.5))
             .AppendCallback(touch);
       },
       false},
  };
  for (const Case& c : cases) {
    Object& object = Make("Doomed");
    auto& group = object.AddComponent<engine::ui::PanelGroup>();
    int touches = 0;
    // Writes into the component too: under the sanitizers a late call is caught there as well.
    c.start(*this, object, [&touches, &group] {
      ++touches;
      group.SetAlpha(0.5f);
    });
    Frames(3);
    if (c.componentOnly) {
      world().Destroy(group);
    } else {
      world().Destroy(object);
    }
    Frames(1);  // gone at the end of this frame
    // Read only after the frame of the destruction, as a step within that frame may still touch.
    const int touchesBefore = touches;
    Frames(1);
    EXPECT_EQ(tweens().ActiveCount(), 0) << c.name;
    // Longer than any of the tweens above, so a completion still pending would have shown.
    Frames(90);
    EXPECT_EQ(touches, touchesBefore) << c.name;
  }
}

TEST_F(TweenTest, AFadingOutPanelLetsTouchesThroughOnlyOnceItIsClear) {
  struct Case {
    const char* name;
    std::function<void(TweenTest&, Tween&)> act;
    float alpha;
    bool touchable;
    int completions;
  };
  // Touches end with the fade's completion, not at some low alpha: a frame before the end the
  // panel is at 1/60 and still takes them. A killed fade never completes, so the panel stays half
  // clear and touchable however long one waits.
  const std::vector<Case> cases = {
      {"halfway", [](TweenTest& t, Tween&) { t.FramesTo(30); }, 0.5f, true, 0},
      {"a frame before the end", [](TweenTest& t, Tween&) { t.FramesTo(59); }, 1.f / 60, true, 0},
      {"at the end", [](TweenTest& t, Tween&) { t.FramesTo(60); }, 0, false, 1},
      {"completed at once", [](TweenTest&, Tween& fade) { fade.Complete(); }, 0, false, 1},
      {"killed halfway",
       [](TweenTest& t, Tween& fade) {
         t.FramesTo(30);
         fade.Kill();
         t.FramesTo(120);
       },
       0.5f, true, 0},
  };
  for (const Case& c : cases) {
    // The cases step with FramesTo, which counts from here.
    startFrame = world().GetClock().FrameCount();
    auto& group = Make("Panel").AddComponent<engine::ui::PanelGroup>();
    int completions = 0;
    // The caller's own OnComplete must not take the place of the switch-off.
    Tween fade = tw::FadeOut(group, 1.0).SetEase(Ease::Linear).OnComplete([&completions] { ++completions; });
    c.act(*this, fade);
    EXPECT_NEAR(group.Alpha(), c.alpha, 1e-4) << c.name;
    EXPECT_EQ(group.Interactable(), c.touchable) << c.name;
    EXPECT_EQ(group.BlocksRaycasts(), c.touchable) << c.name;
    EXPECT_EQ(completions, c.completions) << c.name;
    // The first two cases leave a fade running that refers to this pass's completions, so it must
    // not outlive the pass.
    tweens().KillAll();
  }
}

TEST_F(TweenTest, TheLatestOfShowAndHideWins) {
  auto& group = Make("Panel").AddComponent<engine::ui::PanelGroup>();
  tw::SetHidden(group);
  tw::FadeIn(group, 1.0);
  EXPECT_TRUE(group.Interactable() && group.BlocksRaycasts()) << "a shown panel takes touches before it is opaque";
  Seconds(0.5);
  tw::FadeOut(group, 1.0);
  Seconds(0.5);
  // The hide's end would switch touches off if it outlived the show.
  tw::FadeIn(group, 1.0);
  // Long enough for both the interrupted hide and the new show to have reached their ends.
  Seconds(2);
  EXPECT_FLOAT_EQ(group.Alpha(), 1);
  EXPECT_TRUE(group.Interactable());
  EXPECT_TRUE(group.BlocksRaycasts());
  EXPECT_EQ(tweens().ActiveCount(), 0);

  // A last hide with nothing following it: touches do go off when no show replaces it.
  tw::FadeOut(group, 1.0);
  Seconds(2);
  EXPECT_FLOAT_EQ(group.Alpha(), 0);
  EXPECT_FALSE(group.Interactable());
  EXPECT_FALSE(group.BlocksRaycasts());
}

TEST_F(TweenTest, AHandleDoesNothingOnceItsTweenIsGone) {
  int calls = 0;
  auto count = [&calls] { ++calls; };
  Tween killed = ValueTo(1, 1.0).OnComplete(count);
  Frames(30);
  killed.Kill();
  const float stoppedAt = value;
  // Setters on a dead handle can still be chained; they neither revive the tween nor register the
  // callbacks.
  killed.SetEase(Ease::OutQuad).SetDelay(1).SetUpdate(true).OnComplete(count).OnUpdate(count);
  killed.Complete();
  killed.Kill(true);
  Frames(60);
  EXPECT_FLOAT_EQ(value, stoppedAt);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(killed.IsPlaying());

  Tween finished = ValueTo(0, 0.1).OnComplete(count);
  Frames(10);
  // The tween ended by itself after 6 of the 10 frames, so this must not run its callback a second
  // time.
  finished.Complete();
  EXPECT_EQ(calls, 1) << "completes once";
  NewSequence().Append(finished);
  EXPECT_TRUE(Logged("Tween can't be added to the sequence: it has ended"));

  Tween started = ValueTo(1, 1.0);
  // One step is enough to count as started, and a sequence takes only tweens that haven't.
  Frames(1);
  Sequence late = NewSequence().Append(started);
  EXPECT_TRUE(Logged("Tween can't be added to the sequence: it has started"));
  // Since the tween was refused, killing the sequence has no hold on it.
  late.Kill();
  EXPECT_TRUE(started.IsActive()) << "a refused tween keeps running on its own";

  Tween orphan;
  {
    engine::World other;
    // Makes the other world current, so the delayed call is created there and goes when the block
    // ends. The handle outside survives it, and its calls must cope with a world that no longer
    // exists.
    const engine::World::Scope scope(other);
    orphan = tw::DelayedCall(1, count);
  }
  orphan.Complete();
  orphan.OnComplete(count).Kill();
  EXPECT_FALSE(orphan.IsActive()) << "its world is gone";
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CompletingFromInsideItsOwnCallbacksFinishesOnce) {
  int calls = 0;
  // Declared before it is assigned so that the callback can hold a reference to the handle it will
  // complete.
  Tween tween;
  tween = ValueTo(1, 1.0).OnComplete([&] {
    ++calls;
    // The tween is already completing here; if this ran OnComplete again, the two would call each
    // other without end.
    tween.Complete();
  });
  tween.Complete();
  EXPECT_EQ(calls, 1);

  Sequence sequence;
  // The opening callback sits at time 0 and so runs in the first frame. Completing from there
  // plays the rest at once, and the step it interrupted must not play it again: "last" and "done"
  // appear once, both at frame 1.
  sequence = NewSequence()
                 .AppendCallback([&] { sequence.Complete(); })
                 .Append(ValueTo(5, 1.0))
                 .AppendCallback(Note("last"))
                 .OnComplete(Note("done"));
  Frames(1);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_EQ(journal, (Journal{"last@1", "done@1"}));
}

TEST_F(TweenTest, CompletingFromInsideItsOwnOnUpdateFinishesOnce) {
  int completions = 0;
  Tween tween;
  // Value passes 0.5 about halfway through the second, so by 0.6 s the tween can only have ended
  // through this call. The condition stays true afterwards, so any further update would try to
  // complete it again.
  tween = ValueTo(1, 1.0).OnUpdate([&] {
    if (value >= 0.5f) tween.Complete();
  }).OnComplete([&] { ++completions; });
  Seconds(0.6);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_EQ(completions, 1);

  completions = 0;
  // The sequence's tween starts from this value; left at 1 it would complete at its first update.
  value = 0;
  Sequence sequence;
  sequence = NewSequence().Append(ValueTo(1, 1.0)).OnUpdate([&] {
    if (value >= 0.5f) sequence.Complete();
  }).OnComplete([&] { ++completions; });
  Seconds(0.6);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, GoingPastTheCapacityGrowsItWithOneWarning) {
  tweens().SetCapacity(2, 1);
  // Sized once up front, because the tweens keep references to its elements and growing it would
  // move them.
  std::vector<float> values(4, 0.f);
  for (float& v : values) tw::To([&v] { return v; }, [&v](float next) { v = next; }, 1.f, 0.1);
  NewSequence().AppendInterval(0.1);
  NewSequence().AppendInterval(0.1);
  // The third and fourth tweens are both over the limit, yet one warning is logged; sequences have
  // a limit and a warning of their own.
  EXPECT_EQ(world().GetLog().Count("Tween capacity of 2 tweens exceeded"), 1u);
  EXPECT_EQ(world().GetLog().Count("Tween capacity of 1 sequences exceeded"), 1u);
  Frames(10);
  EXPECT_EQ(values, std::vector<float>(4, 1.f)) << "never fails";
  EXPECT_EQ(world().GetLog().Count("Tween capacity"), 2u);

  // A negative capacity is turned down with a log entry.
  tweens().SetCapacity(-1, 5);
  EXPECT_TRUE(Logged("Tween capacity refused"));
}

// Starts a tween in its first update and reads the value in both update hooks of every frame.
class Watcher : public engine::Component {
 public:
  explicit Watcher(float& watched) : watched_(watched) {}
  std::vector<float> updates, lateUpdates;

 protected:
  void OnUpdate() override {
    updates.push_back(watched_);
    // The value is recorded first, so the size is 1 only in the first update and the tween is
    // started just once.
    if (updates.size() > 1) return;
    // Three units in three frames, so each step adds exactly 1 and the readings tell which frame
    // they belong to.
    tw::To([this] { return watched_; }, [this](float v) { watched_ = v; }, 3.f, 3.0 / 60.0).SetEase(Ease::Linear);
  }
  void OnLateUpdate() override { lateUpdates.push_back(watched_); }

 private:
  float& watched_;
};

TEST_F(TweenTest, TweensStepAfterUpdateAndBeforeLateUpdateFromTheFrameAfterTheyStart) {
  auto& watcher = Make("Watcher").AddComponent<Watcher>(value);
  Frames(5);
  // The tween is made in the first update but doesn't step in that frame, so both hooks read 0. In
  // the second frame update still reads 0, then the tween steps and late update reads 1; from
  // there late update stays one step ahead until the end value 3.
  EXPECT_EQ(watcher.updates, (std::vector<float>{0, 0, 1, 2, 3}));
  EXPECT_EQ(watcher.lateUpdates, (std::vector<float>{0, 1, 2, 3, 3}));
}

TEST_F(TweenTest, EachWorldStepsOnlyItsOwnTweens) {
  engine::World other;
  float elsewhere = 0;
  {
    const engine::World::Scope scope(other);
    tw::To([&elsewhere] { return elsewhere; }, [&elsewhere](float v) { elsewhere = v; }, 1.f, 0.1);
  }
  // The scope has ended, so this steps the fixture's world alone and the other world's tween
  // stands still.
  Frames(10);
  EXPECT_FLOAT_EQ(elsewhere, 0);
  EXPECT_EQ(tweens().ActiveCount(), 0);
  EXPECT_EQ(Tweens::Of(other).ActiveCount(), 1);
  other.StepFrames(10);
  EXPECT_FLOAT_EQ(elsewhere, 1);
}

TEST_F(TweenTest, ShortcutsMoveTheirTransformOrWidget) {
  Object& object = Make("Thing");
  engine::Transform& transform = object.GetTransform();
  auto& group = object.AddComponent<engine::ui::PanelGroup>();
  auto& image = object.AddComponent<engine::ui::Image>();
  // Non-zero y and z, so that a move along x which disturbed them would show.
  transform.SetLocalPosition({0, 5, 7});
  image.SetFillAmount(0);

  tw::ScaleTo(transform, glm::vec3(3, 1, 1), 1.0).SetEase(Ease::Linear);
  tw::LocalMoveXTo(transform, 10, 1.0).SetEase(Ease::Linear);
  // 270 degrees of yaw is a quarter turn the other way.
  tw::LocalRotateTo(transform, {0, 270, 0}, 1.0).SetEase(Ease::Linear);
  tw::FadeTo(group, 0, 1.0).SetEase(Ease::Linear);
  tw::FillTo(image, 0.8f, 1.0).SetEase(Ease::Linear);
  Seconds(0.5);
  // Half of each way: scale 1 to 3 gives 2, x 0 to 10 gives 5, the turn of -90 degrees gives -45,
  // alpha 1 to 0 gives 0.5 and fill 0 to 0.8 gives 0.4.
  EXPECT_NEAR(transform.LocalScale().x, 2, 1e-4);
  EXPECT_NEAR(transform.LocalPosition().x, 5, 1e-4);
  EXPECT_FLOAT_EQ(transform.LocalPosition().y, 5);
  EXPECT_TRUE(SameRotation(transform.LocalRotation(), engine::Transform::FromEuler({0, -45, 0})));
  EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4);
  EXPECT_NEAR(image.FillAmount(), 0.4f, 1e-4);
  Seconds(0.5);
  // Compared exactly, without a tolerance: a finished tween must leave its target value itself,
  // not a sum of steps near it.
  EXPECT_EQ(transform.LocalScale(), glm::vec3(3, 1, 1));
  EXPECT_EQ(transform.LocalPosition(), glm::vec3(10, 5, 7));
  EXPECT_TRUE(SameRotation(transform.LocalRotation(), engine::Transform::FromEuler({0, -90, 0})));
  EXPECT_FLOAT_EQ(group.Alpha(), 0);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.8f);

  // Started once the move along x has ended, so no other tween is writing the position.
  tw::LocalMoveTo(transform, {1, 2, 3}, 0.5);
  Seconds(0.5);
  EXPECT_EQ(transform.LocalPosition(), glm::vec3(1, 2, 3));
}

}  // namespace
