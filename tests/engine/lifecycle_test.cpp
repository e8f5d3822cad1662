/*
 * Checks when a world calls component hooks, and what can still be found or referenced while
 * objects come and go. Most tests attach components that write each hook into one shared journal,
 * run some frames, then compare the journal with an exact sequence, so a missing, extra or
 * misplaced hook fails. Destruction and scene loads take effect during a frame, which is why tests
 * look both before and after stepping. The rest cover lookups by type, name and tag, transforms
 * under changing parents, and quitting from awkward places.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Object;

// Writes every hook it receives into a shared journal.
class Recorder : public engine::Component {
 public:
  // The journal is held by reference, so recorders on different objects append to one list and
  // their order relative to each other can be checked.
  Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  // Turning this off silences the two per-frame notes, while create, enable, start, disable and
  // destroy are still written.
  bool updates = true;

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override {
    if (updates) Note("update");
  }
  void OnLateUpdate() override {
    if (updates) Note("late");
  }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 protected:
  void Note(const std::string& hook) { journal_.push_back(label_ + ":" + hook); }

 private:
  std::vector<std::string>& journal_;
  std::string label_;
};

class LifecycleTest : public testing_support::WorldTest {
 protected:
  // Hands over the journal and leaves it empty, so an expectation covers just the hooks since the
  // previous Take. A call whose result is dropped discards setup noise.
  std::vector<std::string> Take() { return std::exchange(journal_, {}); }
  std::vector<std::string> journal_;
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, HooksFollowTheFrameOrderThroughALifetime) {
  Object& object = Make("A");
  auto& recorder = object.AddComponent<Recorder>(journal_, "a");
  struct Step {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  // The steps share one object and build on each other, so their order matters: "enabled again"
  // proves there is no second start only because the first frame has already started the
  // component.
  const std::vector<Step> steps = {
      {"added to an active object", [] {}, {"a:create", "a:enable"}},
      {"first frame", [&] { Frames(); }, {"a:start", "a:update", "a:late"}},
      {"next frame", [&] { Frames(); }, {"a:update", "a:late"}},
      {"disabled", [&] { recorder.SetEnabled(false); }, {"a:disable"}},
      {"disabled frame", [&] { Frames(); }, {}},
      {"enabled again: no second create or start", [&] { recorder.SetEnabled(true); Frames(); },
       {"a:enable", "a:update", "a:late"}},
      {"object deactivated", [&] { object.SetActive(false); }, {"a:disable"}},
      {"object activated", [&] { object.SetActive(true); }, {"a:enable"}},
      {"destroyed: still updates until the frame ends", [&] { world().Destroy(object); Frames(); },
       {"a:update", "a:late", "a:disable", "a:destroy"}},
      {"gone", [&] { Frames(); }, {}},
  };
  for (const Step& step : steps) {
    step.act();
    // Taking the journal here also clears it for the next step.
    EXPECT_EQ(Take(), step.expected) << step.what;
  }
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnlyWhenActivated) {
  Object& parent = Make("Parent");
  parent.SetActive(false);
  Object& child = Make("Child", &parent);
  auto& recorder = child.AddComponent<Recorder>(journal_, "c");
  // Two separate things now hold the component back: an inactive parent and its own disabled flag.
  // Lifting the first brings create, and lifting the second brings enable and start.
  recorder.SetEnabled(false);
  Frames();
  EXPECT_EQ(Take(), Journal{});

  parent.SetActive(true);  // created even though disabled
  EXPECT_EQ(Take(), Journal{"c:create"});
  recorder.SetEnabled(true);
  Frames();
  EXPECT_EQ(Take(), (Journal{"c:enable", "c:start", "c:update", "c:late"}));
}

// Enables another component from its own start.
class Waker : public Recorder {
 public:
  using Recorder::Recorder;
  // May stay unset; an empty reference reads as false, and the start is then merely noted.
  engine::Ref<engine::Component> wakes;

 protected:
  void OnStart() override {
    Note("start");
    if (wakes) wakes->SetEnabled(true);
  }
};

TEST_F(LifecycleTest, HooksRunInCreationOrderWhenComponentsAreEnabledInAnotherOrder) {
  auto& a = Make("A").AddComponent<Recorder>(journal_, "a");
  auto& b = Make("B").AddComponent<Recorder>(journal_, "b");
  auto& c = Make("C").AddComponent<Recorder>(journal_, "c");
  // Disabling b and a before the first frame means that c alone starts there. When all three are
  // enabled later, a and b still owe a start and c does not, which is why the expected journal has
  // no c:start.
  b.SetEnabled(false);
  a.SetEnabled(false);
  Frames();
  c.SetEnabled(false);
  Frames();
  Take();
  // Enabled in the order c, b, a, the reverse of creation, so that following the enabling order
  // would give a different journal.
  c.SetEnabled(true);
  b.SetEnabled(true);
  a.SetEnabled(true);
  // Drops the enable notes, which come at once in the order of the calls; what is tested is the
  // order inside the next frame.
  Take();
  Frames();
  EXPECT_EQ(Take(), (Journal{"a:start", "b:start", "a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}));

  // One started by a later one's start waits for the next frame; by an earlier one's, it starts now.
  auto& before = Make("Before").AddComponent<Recorder>(journal_, "before");
  // "before" is created ahead of its waker and "after" behind its own. Starts run in creation
  // order, so the pass has already gone by the first when it is woken but has yet to reach the
  // second.
  before.SetEnabled(false);
  Make("Later").AddComponent<Waker>(journal_, "later").wakes = before;
  auto& earlier = Make("Earlier").AddComponent<Waker>(journal_, "earlier");
  auto& after = Make("After").AddComponent<Recorder>(journal_, "after");
  after.SetEnabled(false);
  earlier.wakes = after;
  Take();
  // Silences the three older recorders, leaving the four new ones alone in the journal.
  a.SetEnabled(false);
  b.SetEnabled(false);
  c.SetEnabled(false);
  Take();
  Frames();
  // "before" is enabled in this frame but gets no update either, since a component is not updated
  // ahead of its start. Its start and first update both come in the next frame.
  EXPECT_EQ(Take(), (Journal{"later:start", "before:enable", "earlier:start", "after:enable", "after:start",
                             "later:update", "earlier:update", "after:update", "later:late", "earlier:late",
                             "after:late"}));
  Frames();
  EXPECT_EQ(Take(), (Journal{"before:start", "before:update", "later:update", "earlier:update", "after:update",
                             "before:late", "later:late", "earlier:late", "after:late"}));
}

TEST_F(LifecycleTest, ASceneLoadTearsDownTheOldSceneAndKeepsKeptObjects) {
  world().Scenes().Register("Next", [this](engine::World& w) {
    w.CreateObject("N").AddComponent<Recorder>(journal_, "n");
  });
  Make("Old").AddComponent<Recorder>(journal_, "old");
  Object& kept = Make("Kept");
  // The kept recorder writes no per-frame notes, so a disable or destroy from it during the load
  // would stand out as an extra entry.
  kept.AddComponent<Recorder>(journal_, "kept").updates = false;
  world().KeepAcrossScenes(kept);
  Frames();
  Take();

  ASSERT_TRUE(world().Scenes().LoadScene("Next"));
  EXPECT_EQ(Take(), Journal{}) << "the load waits for the next frame";
  Frames();
  // The old scene is torn down completely before the new one is built, and the new object starts
  // and updates within that same frame.
  EXPECT_EQ(Take(), (Journal{"old:disable", "old:destroy", "n:create", "n:enable", "n:start", "n:update", "n:late"}));
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Next");
  EXPECT_NE(world().Find("Kept"), nullptr);
  EXPECT_EQ(world().Find("Old"), nullptr);
}

TEST_F(LifecycleTest, ABuilderWiresFieldsBeforeAnyComponentWakes) {
  struct Wired : engine::Component {
    engine::Ref<Object> target;
    bool sawTarget = false;
    void OnCreate() override { sawTarget = static_cast<bool>(target); }
  };
  Wired* wired = nullptr;
  world().Scenes().Register("Wiring", [&](engine::World& w) {
    wired = &w.CreateObject("A").AddComponent<Wired>();
    // The target is assigned after AddComponent has returned. Outside a builder, adding to an
    // active object runs create immediately, and the field would still be empty then; inside one,
    // create waits until the builder is done.
    wired->target = w.CreateObject("B");
  });
  world().Scenes().LoadScene("Wiring");
  Frames();
  ASSERT_NE(wired, nullptr);
  EXPECT_TRUE(wired->sawTarget);
}

TEST_F(LifecycleTest, RefReadsAsNoneOnlyOnceTheTargetIsGone) {
  Object& object = Make("Target");
  auto& recorder = object.AddComponent<Recorder>(journal_, "t");
  engine::Ref<Object> objectRef(object);
  engine::Ref<Recorder> componentRef(recorder);
  // A reference to a derived component converts to one of its base type and must go empty along
  // with it.
  engine::Ref<engine::Component> baseRef = componentRef;

  world().Destroy(object);
  EXPECT_TRUE(objectRef) << "destruction waits for the end of the frame";
  Frames();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(componentRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
  Object& object = Make("Car");
  auto& doomed = object.AddComponent<Recorder>(journal_, "doomed");
  object.AddComponent<Recorder>(journal_, "stays").updates = false;
  Frames();
  Take();
  // The doomed component still gets its update and late update in its last frame, then disable and
  // destroy. Its sibling on the same object writes nothing, which shows that the teardown did not
  // spread.
  world().Destroy(doomed);
  Frames();
  EXPECT_EQ(Take(), (Journal{"doomed:update", "doomed:late", "doomed:disable", "doomed:destroy"}));
  EXPECT_EQ(object.GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, FindsByTypeNameTagAndHierarchy) {
  Object& root = Make("Canvas");
  Object& panel = Make("Panel", &root);
  Object& button = Make("Button", &panel);
  button.SetTag("Player");
  auto& recorder = button.AddComponent<Recorder>(journal_, "b");
  // The button itself stays switched on; it counts as inactive because of the panel above it.
  // Lookups skip it by default and find it when passed true.
  panel.SetActive(false);

  EXPECT_EQ(world().FindByPath("Canvas/Panel/Button", true), &button);
  EXPECT_EQ(world().Find("Canvas/Panel/Button"), nullptr) << "inactive";
  EXPECT_EQ(world().FindWithTag("Player"), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(true), &recorder);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &recorder);
  EXPECT_EQ(button.GetComponentInParent<Recorder>(true), &recorder);

  panel.SetActive(true);
  EXPECT_EQ(world().Find("Canvas/Panel/Button"), &button);
  EXPECT_EQ(world().Find("Button"), &button);
  EXPECT_EQ(world().FindWithTag("Player"), &button);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &recorder);
  EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
}

// Lists by type are kept between looks: every component that comes or goes after a look must show
// in the next, in creation order, and a type reached through a second base is found too.
TEST_F(LifecycleTest, FindingByTypeFollowsComponentsComingAndGoingAfterALook) {
  // Not a component type at all, so finding it means casting from a component to an unrelated
  // second base.
  struct Listener {
    virtual ~Listener() = default;
  };
  struct Listening final : Recorder, Listener {
    using Recorder::Recorder;
  };
  // Returns the owners rather than the components, so expectations can name the objects directly.
  auto recorders = [&] {
    std::vector<const Object*> objects;
    for (Recorder* recorder : world().FindObjectsOfType<Recorder>()) objects.push_back(&recorder->GetObject());
    return objects;
  };
  Object& first = Make("First");
  first.AddComponent<Recorder>(journal_, "first");
  // This first look matters: it causes the list to be built, so the additions and removals below
  // test whether a kept list is brought up to date.
  EXPECT_EQ(recorders(), (std::vector<const Object*>{&first}));
  EXPECT_EQ(world().FindObjectOfType<Listener>(), nullptr);

  Object& second = Make("Second");
  auto& listening = second.AddComponent<Listening>(journal_, "second");
  EXPECT_EQ(recorders(), (std::vector<const Object*>{&first, &second})) << "added after a look";
  // The cast goes to the second base, whose address inside the object can differ from that of the
  // component, so the pointers must be compared as Listener.
  EXPECT_EQ(world().FindObjectOfType<Listener>(), static_cast<Listener*>(&listening));

  world().Destroy(first);
  // Lookups by type drop a doomed object as soon as its destruction is asked for, whereas a Ref to
  // it stays set until the frame ends.
  EXPECT_EQ(recorders(), (std::vector<const Object*>{&second})) << "doomed, not yet gone";
  Frames();
  EXPECT_EQ(recorders(), (std::vector<const Object*>{&second})) << "gone";
  second.SetActive(false);
  EXPECT_TRUE(recorders().empty()) << "inactive";
  EXPECT_EQ(world().FindObjectsOfType<Listener>(true).size(), 1u);
}

// A component torn down with its world may still look around: what it finds must not be torn down
// already (run under AddressSanitizer this reads freed memory otherwise).
TEST_F(LifecycleTest, AComponentTornDownWithItsWorldFindsNothingAlreadyGone) {
  struct Looker final : engine::Component {
    explicit Looker(std::vector<std::size_t>& seen) : seen_(seen) {}
    // Looks from the destructor, with inactive components included, so one that is merely switched
    // off would still be counted.
    ~Looker() override { seen_.push_back(GetWorld().FindObjectsOfType<Recorder>(true).size()); }
    std::vector<std::size_t>& seen_;
  };
  std::vector<std::size_t> seen;
  // Recorders sit on both sides of the looker in creation order, so whichever direction the
  // teardown takes, one of them could go before it.
  Make("First").AddComponent<Recorder>(journal_, "first");
  Make("Looking").AddComponent<Looker>(seen);
  Make("Last").AddComponent<Recorder>(journal_, "last");
  // Fills the kept list before teardown; without a look beforehand there would be no old list to
  // go stale.
  ASSERT_EQ(world().FindObjectsOfType<Recorder>().size(), 2u);
  // The scope is released before the world it was opened on, the reverse of how the two are built.
  scope_.reset();
  world_.reset();
  EXPECT_EQ(seen, (std::vector<std::size_t>{0}));
}

TEST_F(LifecycleTest, ParentingKeepsTheWorldPoseAndRefusesCycles) {
  Object& parent = Make("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  // With the parent at (10, 0, 0) and turned 90 degrees about y, the child at (10, 0, 5) needs the
  // local position (-5, 0, 0) to stay where it is. Merely keeping its old local numbers would move
  // it.
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  Object& child = Make("Child");
  child.GetTransform().SetPosition({10, 0, 5});
  ASSERT_TRUE(child.SetParent(&parent));
  const glm::vec3 position = child.GetTransform().Position();
  EXPECT_NEAR(position.x, 10, 1e-4);
  EXPECT_NEAR(position.z, 5, 1e-4);
  // The child already hangs below the parent, so accepting this would close a loop. The call
  // reports the refusal by returning false.
  EXPECT_FALSE(parent.SetParent(&child));

  const glm::vec3 angles = engine::Transform::ToEuler(engine::Transform::FromEuler({30, 120, 45}));
  EXPECT_NEAR(angles.x, 30, 1e-3);
  EXPECT_NEAR(angles.y, 120, 1e-3);
  EXPECT_NEAR(angles.z, 45, 1e-3);
}

// World poses are kept between reads: each change above an object, once read, must still reach it.
TEST_F(LifecycleTest, AWorldPoseReadOnceFollowsEveryLaterChangeAboveIt) {
  Object& root = Make("Root");
  Object& middle = Make("Middle", &root);
  Object& leaf = Make("Leaf", &middle);
  leaf.GetTransform().SetLocalPosition({1, 0, 0});
  auto position = [&] { return leaf.GetTransform().Position(); };
  auto expectAt = [&](const glm::vec3& expected, const char* after) {
    const glm::vec3 at = position();
    EXPECT_NEAR(at.x, expected.x, 1e-4) << after;
    EXPECT_NEAR(at.y, expected.y, 1e-4) << after;
    EXPECT_NEAR(at.z, expected.z, 1e-4) << after;
  };
  expectAt({1, 0, 0}, "at first");
  // The count goes up when a world pose is worked out afresh, which lets the test tell a kept pose
  // from a recomputed one.
  const unsigned count = leaf.GetTransform().WorldPoseCount();
  EXPECT_EQ(leaf.GetTransform().WorldPoseCount(), count) << "reading again works nothing out anew";

  root.GetTransform().SetPosition({0, 5, 0});
  expectAt({1, 5, 0}, "the root moved");
  EXPECT_NE(leaf.GetTransform().WorldPoseCount(), count);
  middle.GetTransform().SetLocalEulerAngles({0, 90, 0});
  // A quarter turn about y carries the leaf's local (1, 0, 0) to (0, 0, -1), and the root adds (0,
  // 5, 0).
  expectAt({0, 5, -1}, "the middle turned");
  root.GetTransform().SetLocalScale(glm::vec3(2));
  // The root's scale doubles the leaf's offset from -1 to -2 along z. The middle sits at the
  // root's origin, so it does not move, and the root's own height of 5 is not scaled.
  expectAt({0, 5, -2}, "the root grew");
  EXPECT_NEAR(leaf.GetTransform().LossyScale().x, 2, 1e-6);

  Object& other = Make("Other");
  other.GetTransform().SetPosition({0, 0, 7});
  // Passing false keeps the local pose instead of the world pose. The middle is still turned 90
  // degrees but no longer doubled, so the leaf lands at (0, 0, 7) + (0, 0, -1) = (0, 0, 6).
  ASSERT_TRUE(middle.SetParent(&other, false));
  expectAt({0, 0, 6}, "the middle went under another parent, keeping its local pose");
  other.GetTransform().SetPosition({3, 0, 7});
  expectAt({3, 0, 6}, "the new parent moved");
  // A large move, so that any link left to the former parent would show clearly.
  root.GetTransform().SetPosition({100, 0, 0});
  expectAt({3, 0, 6}, "the old parent no longer carries it");
}

TEST_F(LifecycleTest, QuitRunsQuitThenTearsEverythingDown) {
  struct Quitter : Recorder {
    using Recorder::Recorder;
    void OnQuit() override { Note("quit"); }
  };
  Make("Q").AddComponent<Quitter>(journal_, "q").updates = false;
  bool hookRan = false;
  world().AddQuitHook([&] { hookRan = true; });
  Frames();
  Take();
  world().Quit();
  // The quit notice comes while the component is still enabled; disable and destroy follow it.
  EXPECT_EQ(Take(), (Journal{"q:quit", "q:disable", "q:destroy"}));
  EXPECT_TRUE(hookRan);
  Frames();
  EXPECT_EQ(Take(), Journal{}) << "a quit world no longer steps";
}


TEST_F(LifecycleTest, QuitFromInsideTheFrameOrItsOwnHooksRunsOnce) {
  // A quit button: the game asks to quit from a hook while the world is stepping or quitting.
  struct Asker : Recorder {
    using Recorder::Recorder;
    bool quitInUpdate = false;
    bool quitInQuit = false;
    void OnUpdate() override {
      Note("update");
      if (quitInUpdate) GetWorld().Quit();
    }
    void OnQuit() override {
      Note("quit");
      if (quitInQuit) GetWorld().Quit();
    }
  };
  struct Case {
    const char* what;
    bool inUpdate;
    bool inQuit;
    bool inQuitHook;
  };
  // Each case gets a world of its own, because a world that has quit does not step again.
  for (const Case& c : {Case{"from OnUpdate", true, false, false}, Case{"from OnQuit", false, true, false},
                        Case{"from a quit hook", false, false, true}}) {
    auto fresh = std::make_unique<engine::World>();
    const engine::World::Scope scope(*fresh);
    Journal journal;
    auto& first = fresh->CreateObject("First").AddComponent<Asker>(journal, "first");
    fresh->CreateObject("Second").AddComponent<Asker>(journal, "second");
    int hooks = 0;
    // The counter is captured by reference so the test can read it afterwards. The world is
    // captured as a plain pointer, so the hook does not own the world that holds it.
    fresh->AddQuitHook([&, w = fresh.get(), c] {
      ++hooks;
      if (c.inQuitHook) w->Quit();
    });
    // Gets create, enable and start out of the way, and with them the first update, before any of
    // the quit flags is set.
    fresh->Step();
    journal.clear();
    first.quitInUpdate = c.inUpdate;
    first.quitInQuit = c.inQuit;
    // In the first case the quit is asked for from within a running step. In the other two it is
    // called from outside, and the flagged hook asks a second time while the first quit is still
    // under way.
    if (c.inUpdate) {
      fresh->Step();
    } else {
      fresh->Quit();
    }
    EXPECT_TRUE(fresh->HasQuit()) << c.what;
    EXPECT_EQ(hooks, 1) << c.what;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "first:quit"), 1) << c.what;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second:destroy"), 1) << c.what;
    // After the quit was asked for in an update, the second object still gets its late update. The
    // other cases run no frame after the journal was cleared, so they expect none.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second:late"), c.inUpdate ? 1 : 0)
        << c.what << ": the frame ends first";
  }
}

TEST_F(LifecycleTest, AnObjectMadeWhileItsSceneUnloadsGoesWithIt) {
  // An effect spawned in OnDestroy of an object of the old scene.
  struct Spawner : Recorder {
    using Recorder::Recorder;
    void OnDestroy() override {
      Note("destroy");
      // By now the unload is already running, so the new object was not part of the scene when it
      // began.
      GetWorld().CreateObject("Debris").AddComponent<Recorder>(journal(), "debris");
    }
    std::vector<std::string>& journal() { return *journal_; }
    // Hides the base class's private reference of the same name, which this struct cannot reach.
    // The inherited constructor leaves it null, so the test must set it before the object is
    // destroyed.
    std::vector<std::string>* journal_ = nullptr;
  };
  world().Scenes().Register("Next", [](engine::World& w) { w.CreateObject("N"); });
  auto& spawner = Make("Old").AddComponent<Spawner>(journal_, "old");
  spawner.journal_ = &journal_;
  Frames();
  Take();
  world().Scenes().LoadScene("Next");
  Frames();
  // The debris is created and enabled like any other object, then torn down without ever starting
  // or updating, all before the frame is over.
  EXPECT_EQ(Take(), (Journal{"old:disable", "old:destroy", "debris:create", "debris:enable", "debris:disable",
                             "debris:destroy"}));
  EXPECT_EQ(world().FindByPath("Debris", true), nullptr);
}

TEST_F(LifecycleTest, AChildMovedOutOfADestroyedParentIsStillTornDownProperly) {
  // A camera taken off a car that is on its way out: the car's destroy covers its children as they
  // were when it was asked, so the moved child goes too, but through its hooks.
  Object& car = Make("Car");
  Object& camera = Make("Camera", &car);
  camera.AddComponent<Recorder>(journal_, "camera").updates = false;
  Frames();
  Take();
  // The order of these two calls is the point: the camera is still a child when the car is doomed,
  // and has left it by the time the teardown happens.
  world().Destroy(car);
  camera.SetParent(nullptr);
  Frames();
  // Each hook appears once, so the camera is neither forgotten nor torn down a second time.
  EXPECT_EQ(Take(), (Journal{"camera:disable", "camera:destroy"}));
  EXPECT_EQ(world().FindByPath("Camera", true), nullptr);
}

}  // namespace
