/*
 * Covers two parts of the engine. The canvas tests switch a canvas and its input receiver on and
 * off separately and look at what the driver lists and what it lets through as a click. The scene
 * test checks, by the order of log lines, when the hook before the first scene runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_receiver.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "support/world_fixture.h"

namespace {

using namespace engine::ui;

// Popup (canvas, input receiver) / Title (text), Ok (button); the canvas's own components keep
// running while it is off.
class CanvasTest : public testing_support::WorldTest {
 protected:
  // Counts its updates, which shows whether the canvas's object is still being run.
  struct Ticker : engine::Component {
    int updates = 0;
    void OnUpdate() override { ++updates; }
  };

  CanvasTest() : driver(world()) {
    engine::Object& popup = Make("Popup");
    canvas = &popup.AddComponent<Canvas>();
    receiver = &popup.AddComponent<InputReceiver>();
    ticker = &popup.AddComponent<Ticker>();
    Make("Title", &popup).AddComponent<TextLabel>().SetText("Break");
    // The count proves that a click really reached the button, beyond what the driver reports.
    Make("Ok", &popup).AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
    // Lets the new components run before a test starts to change them.
    Frames();
  }

  UiDriver driver;
  Canvas* canvas = nullptr;
  InputReceiver* receiver = nullptr;
  Ticker* ticker = nullptr;
  int clicks = 0;
};

TEST_F(CanvasTest, ADisabledCanvasShowsNothingAndADisabledReceiverTakesNoPress) {
  struct Case {
    bool canvasOn;
    bool receiverOn;
    bool shown;
    const char* click;  // the refusal's start, or "" when it is taken
  };
  // The canvas decides what is visible and the receiver what can be pressed. With both off the
  // refusal is hidden, so visibility is checked first.
  const Case cases[] = {
      {true, true, true, ""},
      {false, true, false, "hidden: Popup/Ok"},
      {true, false, true, "not interactable: Popup/Ok"},
      {false, false, false, "hidden: Popup/Ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "canvas " << c.canvasOn << ", receiver " << c.receiverOn);
    // The same popup serves all cases, so both switches are set every time and nothing is left
    // over from the case before.
    canvas->SetEnabled(c.canvasOn);
    receiver->SetEnabled(c.receiverOn);
    clicks = 0;
    const std::string screen = driver.Screen();
    EXPECT_EQ(screen.find("text Popup/Title \"Break\"") != std::string::npos, c.shown) << screen;
    EXPECT_EQ(screen.find("button Popup/Ok") != std::string::npos, c.shown) << screen;
    const UiResult result = driver.Click("Popup/Ok");
    EXPECT_EQ(result.ok, *c.click == '\0') << result.message;
    if (!result.ok) {
      EXPECT_EQ(result.message, c.click);
    }
    EXPECT_EQ(clicks, result.ok ? 1 : 0);
  }
  // The last case left the canvas and the receiver off, so these frames run in just the state the
  // check is about. Moving it above the loop would lose that.
  const int updates = ticker->updates;
  Frames(3);
  EXPECT_EQ(ticker->updates, updates + 3) << "the objects stay active under a disabled canvas";
}

TEST(BeforeFirstSceneTest, RunsOnceBeforeTheFirstSceneIsBuilt) {
  engine::World world;
  // LogInfo takes no world, so this one has to be current for its lines to land in the log read
  // below.
  const engine::World::Scope scope(world);
  std::vector<std::string> order;
  // The plus turns the lambda into a plain function pointer.
  world.Scenes().BeforeFirstSceneLoad().Add(+[] { engine::LogInfo("before"); });
  world.Scenes().Register("First", [](engine::World&) { engine::LogInfo("build First"); });
  world.Scenes().Register("Second", [](engine::World&) { engine::LogInfo("build Second"); });
  // Steps before any scene is asked for: the hook must wait for a load and not merely for the
  // first frame.
  world.Step();
  EXPECT_TRUE(world.GetLog().Entries().empty()) << "nothing loads, nothing runs";
  world.Scenes().LoadScene("First");
  world.Step();
  world.Scenes().LoadScene("Second");
  world.Step();
  // First is built again on its second load, but the hook must not run again, so the expected list
  // has a single before.
  world.Scenes().LoadScene("First");
  world.Step();
  for (const auto& entry : world.GetLog().Entries()) order.push_back(entry.text);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "build First", "build Second", "build First"}));
}

}  // namespace
