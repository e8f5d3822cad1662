/*
 * Checks who gets called, in what order and with what value when a UI event is invoked. Listeners
 * write into a shared journal, and a test compares the entries after an invoke with the expected
 * list, so order, repeats and omissions all show. Listeners come in two kinds: persistent ones
 * that belong to the scene, and ones added at run time that can be removed by id or by object and
 * method. The later tests change the listener list, or free the argument, while an invoke is under
 * way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_event.h"
#include "support/world_fixture.h"

namespace {

using engine::ui::UiEvent;

// A component, so the event can tie a listener to the life of its owner. The name tells apart two
// listeners that use the same method.
class Listener : public engine::Component {
 public:
  Listener(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void OnClick() { journal_.push_back(name_ + ".click"); }
  void OnOther() { journal_.push_back(name_ + ".other"); }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};

class UiEventTest : public testing_support::WorldTest {
 protected:
  Listener& MakeListener(const std::string& name) { return Make(name).AddComponent<Listener>(journal_, name); }
  // Returns the entries and empties the journal in one go, so a later check sees just what
  // happened since.
  std::vector<std::string> Take() { return std::exchange(journal_, {}); }
  std::vector<std::string> journal_;
  UiEvent<> event_;
};

// The two persistent listeners are added last yet run first. Within each kind the order of adding
// is kept.
TEST_F(UiEventTest, PersistentListenersRunFirstAndSurviveRemoveAllListeners) {
  Listener& a = MakeListener("a");
  event_.AddListener(&a, &Listener::OnClick);
  event_.AddListener([this] { journal_.push_back("lambda"); });
  event_.AddPersistentListener([this] { journal_.push_back("scene"); });
  event_.AddPersistentListener(&a, &Listener::OnOther);

  event_.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"scene", "a.other", "a.click", "lambda"}));

  event_.RemoveAllListeners();
  event_.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"scene", "a.other"}));
}

TEST_F(UiEventTest, RemovingByObjectAndMethodRemovesExactlyThatListener) {
  Listener& a = MakeListener("a");
  Listener& b = MakeListener("b");
  event_.AddListener(&a, &Listener::OnClick);
  event_.AddListener(&a, &Listener::OnOther);
  event_.AddListener(&b, &Listener::OnClick);
  // The same object and method as the first listener, but persistent, so the removal below must
  // tell the two kinds apart and not match on the pair alone.
  event_.AddPersistentListener(&a, &Listener::OnClick);

  event_.RemoveListener(&a, &Listener::OnClick);
  event_.Invoke();
  // The persistent one with the same pair stays: the scene owns it.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.click", "a.other", "b.click"}));
}

TEST_F(UiEventTest, FunctionListenersAreRemovedByTheirId) {
  const int first = event_.AddListener([this] { journal_.push_back("first"); });
  event_.AddListener([this] { journal_.push_back("second"); });
  event_.RemoveListener(first);
  // Removing an id a second time, or one that was not handed out, does nothing and leaves the
  // other listener in place.
  event_.RemoveListener(first);
  event_.RemoveListener(999);
  event_.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"second"}));
}

// A listener may change the list while the event is running. One removed before its turn is
// skipped, and one added has to wait for the next invoke.
TEST_F(UiEventTest, InvokeRunsOnASnapshot) {
  int laterId = 0;
  // Declared before the first listener, which captures it by reference. The real id is filled in
  // below, before the invoke.
  int secondId = 0;
  event_.AddListener([&] {
    journal_.push_back("first");
    event_.RemoveListener(secondId);
    laterId = event_.AddListener([this] { journal_.push_back("later"); });
  });
  secondId = event_.AddListener([this] { journal_.push_back("second"); });

  event_.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"first"})) << "removed skipped, added waits";
  event_.RemoveListener(laterId);
}

TEST_F(UiEventTest, ListenerOfADestroyedComponentIsSkipped) {
  engine::Object& owner = Make("Owner");
  Listener& gone = owner.AddComponent<Listener>(journal_, "gone");
  Listener& kept = MakeListener("kept");
  event_.AddListener(&gone, &Listener::OnClick);
  event_.AddListener(&kept, &Listener::OnClick);

  world().Destroy(owner);
  // Lets the world run after the destroy request, so the component is really gone when the event
  // is invoked. Nobody removes its listener by hand.
  Frames();
  event_.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"kept.click"}));
}

TEST_F(UiEventTest, LaterListenersGetTheValueEvenWhenAnEarlierOneFreesItsHolder) {
  // A field's text is passed by reference; a listener that quits the app frees the field.
  UiEvent<const std::string&> changed;
  // Kept in a holder that a listener can free. The text is long enough to sit on the heap, so
  // reading the caller's string after the reset would reach freed memory instead of passing by
  // luck.
  auto holder = std::make_unique<std::string>("typed text that does not fit a small string buffer");
  changed.AddListener([&](const std::string&) { holder.reset(); });
  changed.AddListener([&](const std::string& text) { journal_.push_back(text); });

  changed.Invoke(*holder);
  EXPECT_EQ(Take(), (std::vector<std::string>{"typed text that does not fit a small string buffer"}));
}

}  // namespace
