/*
 * Works small interfaces through UiDriver by object path and checks its results, the notices
 * widgets send, the clock and the screen listing. The main fixture builds one canvas with usable
 * widgets next to buttons that are hidden, locked or out of reach. Its listeners feed the counter
 * notices and the list ended, which show whether an action got through to a widget. Other tests
 * cover the order of presses, holding, listeners that quit the world in the middle of an action,
 * and colours typed as hex.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_driver.h"
#include "support/world_fixture.h"

namespace {

using namespace engine::ui;
using engine::Object;

// Notes pointer presses the way a game component would, through the interface.
class PressRecorder : public engine::Component, public IPointerHandler {
 public:
  // The journal is held by reference and has to outlive the component.
  explicit PressRecorder(std::vector<std::string>& journal) : journal_(journal) {}
  void OnPointerDown() override {
    // Two decimals, so that a test can build the expected entry from its own reading of the clock.
    journal_.push_back(fmt::format("down@{:.2f}", GetWorld().GetClock().Time()));
  }
  void OnPointerUp() override { journal_.push_back(fmt::format("up@{:.2f}", GetWorld().GetClock().Time())); }

 private:
  std::vector<std::string>& journal_;
};

// Canvas
//   Title (text)  Play (button)  Sound (toggle)  Volume (slider 0..10)  Name (input, limit 12)
//   Region (dropdown ru, eu)  Locked (button, not interactable)
//   Closed (inactive) / Button
//   Faded (group alpha 0) / Button
//   Frozen (group not interactable) / Button
//   Through (group passes touches) / Button
class UiDriverTest : public testing_support::WorldTest {
 protected:
  UiDriverTest() : driver(world()) {
    // Stays open to the end of the constructor body, so the whole canvas is built in one batch.
    engine::World::ConstructionBatch batch(world());
    Object& canvas = Make("Canvas");
    title = &Make("Title", &canvas).AddComponent<TextLabel>();
    title->SetText("Kestrin");
    play = &Counted(Make("Play", &canvas).AddComponent<Button>());
    Object& soundObject = Make("Sound", &canvas);
    sound = &soundObject.AddComponent<Toggle>();
    sound->onValueChanged.AddListener([this](bool) { ++notices; });
    volume = &Make("Volume", &canvas).AddComponent<Slider>();
    // The order matters: 5 is set with the range 0..10 already in force, and the listener comes
    // last, so it does not hear of the setup.
    volume->SetRange(0, 10);
    volume->SetValue(5);
    volume->onValueChanged.AddListener([this](float) { ++notices; });
    Object& nameObject = Make("Name", &canvas);
    name = &nameObject.AddComponent<InputField>();
    nameLabel = &Make("Text", &nameObject).AddComponent<TextLabel>();
    // Ties the field to the label below it, which from then on shows the field's text.
    name->SetTextComponent(nameLabel);
    name->SetCharacterLimit(12);
    name->onValueChanged.AddListener([this](const std::string&) { ++notices; });
    name->onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
    region = &Make("Region", &canvas).AddComponent<Dropdown>();
    region->AddOptions(std::vector<std::string>{"ru", "eu"});
    region->onValueChanged.AddListener([this](int) { ++notices; });
    Counted(Make("Locked", &canvas).AddComponent<Button>()).SetInteractable(false);

    // From here on each button is in order itself and just a parent stands in the way, so the
    // driver has to look at the parents as well as at the target. An inactive parent or one at
    // alpha 0 makes the button hidden; a group that is not interactable or lets touches through
    // makes it not interactable.
    Object& closed = Make("Closed", &canvas);
    closed.SetActive(false);
    Counted(Make("Button", &closed).AddComponent<Button>());
    Object& faded = Make("Faded", &canvas);
    faded.AddComponent<PanelGroup>().SetAlpha(0);
    Counted(Make("Button", &faded).AddComponent<Button>());
    Object& frozen = Make("Frozen", &canvas);
    frozen.AddComponent<PanelGroup>().SetInteractable(false);
    Counted(Make("Button", &frozen).AddComponent<Button>());
    Object& through = Make("Through", &canvas);
    through.AddComponent<PanelGroup>().SetBlocksRaycasts(false);
    Counted(Make("Button", &through).AddComponent<Button>());
    // Whatever the setup set off does not count: each test starts from 0.
    notices = 0;
  }

  // Hands the same button back, so that it can be made, counted and kept or changed further in one
  // expression.
  Button& Counted(Button& button) {
    button.onClick.AddListener([this] { ++notices; });
    return button;
  }

  // The widget values that the driver can change in this fixture, gathered so that one comparison
  // covers them.
  struct State {
    bool sound;
    float volume;
    std::string name;
    int region;
    // Defaulted, so a member added later is compared without further work.
    bool operator==(const State&) const = default;
  };
  [[nodiscard]] State Snapshot() const { return {sound->IsOn(), volume->Value(), name->Text(), region->Value()}; }

  UiDriver driver;
  // This pointer and the widget pointers below are filled in by the constructor and own nothing:
  // the widgets belong to the world's objects.
  TextLabel* title = nullptr;
  Button* play = nullptr;
  Toggle* sound = nullptr;
  Slider* volume = nullptr;
  InputField* name = nullptr;
  TextLabel* nameLabel = nullptr;
  Dropdown* region = nullptr;
  // Shared by the listeners of buttons, toggle, slider, field and dropdown. It tells how many
  // notices came, not from which widget.
  int notices = 0;
  // The text handed over at the end of each edit, in order.
  std::vector<std::string> ended;
};

TEST_F(UiDriverTest, RefusesWhatAPersonCouldNotDoAndChangesNothing) {
  struct Case {
    // A closure and not a finished result, so that the state before can be taken first and each
    // action runs inside the loop.
    std::function<UiResult()> act;
    std::string message;
  };
  // The bounds belong to the range, so 10.5 is refused where 10 would pass, and two options allow
  // the items 0 and 1. In the text case C3 opens a two-byte sequence, but 28 cannot continue one.
  const std::vector<Case> cases = {
      {[&] { return driver.Click("Canvas/Missing"); }, "not found: Canvas/Missing"},
      {[&] { return driver.Click("Canvas/Closed/Button"); }, "hidden: Canvas/Closed/Button"},
      {[&] { return driver.Click("Canvas/Faded/Button"); }, "hidden: Canvas/Faded/Button"},
      {[&] { return driver.Click("Canvas/Frozen/Button"); }, "not interactable: Canvas/Frozen/Button"},
      {[&] { return driver.Click("Canvas/Through/Button"); }, "not interactable: Canvas/Through/Button"},
      {[&] { return driver.Click("Canvas/Locked"); }, "not interactable: Canvas/Locked"},
      {[&] { return driver.Click("Canvas/Title"); }, "not a button: Canvas/Title"},
      {[&] { return driver.Type("Canvas/Play", "x"); }, "not an input field: Canvas/Play"},
      {[&] { return driver.SetToggle("Canvas/Volume", true); }, "not a toggle: Canvas/Volume"},
      {[&] { return driver.Slide("Canvas/Sound", 1); }, "not a slider: Canvas/Sound"},
      {[&] { return driver.Select("Canvas/Name", 0); }, "not a dropdown: Canvas/Name"},
      {[&] { return driver.Slide("Canvas/Volume", 10.5f); }, "bad value: 10.5 for Canvas/Volume (0..10)"},
      {[&] { return driver.Slide("Canvas/Volume", -1); }, "bad value: -1 for Canvas/Volume (0..10)"},
      {[&] { return driver.Select("Canvas/Region", 2); }, "bad value: 2 for Canvas/Region (0..1)"},
      {[&] { return driver.Select("Canvas/Region", -1); }, "bad value: -1 for Canvas/Region (0..1)"},
      {[&] { return driver.Type("Canvas/Name", "\xC3\x28"); }, "bad value: text for Canvas/Name is not UTF-8"},
      {[&] { return driver.Hold("Canvas/Play", -1); }, "bad value: -1 seconds for Canvas/Play"},
  };
  const State before = Snapshot();
  const double timeBefore = world().GetClock().Time();
  for (const Case& c : cases) {
    const UiResult result = c.act();
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_EQ(result.message, c.message);
    // The counter is not reset between cases, so a notice from one refused action would fail the
    // later cases too.
    EXPECT_EQ(notices, 0) << c.message;
    EXPECT_TRUE(ended.empty()) << c.message;
    EXPECT_TRUE(Snapshot() == before) << c.message;
    EXPECT_TRUE(Logged("[UiDriver] " + c.message));
  }
  // Compared exactly: no refused action, Hold included, may step the clock.
  EXPECT_EQ(world().GetClock().Time(), timeBefore);
}

TEST_F(UiDriverTest, ActsLikeAPerson) {
  EXPECT_TRUE(driver.Click("Canvas/Play").ok);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(driver.Click("Canvas/Sound").ok);
  EXPECT_TRUE(sound->IsOn()) << "a click flips a toggle";
  EXPECT_TRUE(driver.SetToggle("Canvas/Sound", false).ok);
  EXPECT_TRUE(driver.Slide("Canvas/Volume", 10).ok);
  EXPECT_TRUE(driver.Select("Canvas/Region", 1).ok);
  // One notice each for the click, toggle on, toggle off, slider from 5 to 10 and dropdown from
  // item 0 to 1.
  EXPECT_EQ(notices, 5);

  EXPECT_TRUE(driver.Type("Canvas/Name", "Александр Великий").ok);
  // The limit of 12 counts characters and not bytes: nine letters, a space and two more letters,
  // which take 23 bytes in UTF-8. A cut by bytes would end inside the name or even inside a
  // letter.
  EXPECT_EQ(name->Text(), "Александр Ве");
  // The label carries a zero-width space after the text; the field's own text does not.
  EXPECT_EQ(nameLabel->Text(), "Александр Ве\u200B");
  EXPECT_EQ(ended, (std::vector<std::string>{"Александр Ве"})) << "editing ends with the cut text";
}

TEST_F(UiDriverTest, ClickPressesTheObjectsPointerHandlersBeforeTheClick) {
  std::vector<std::string> journal;
  Object& boost = *world().Find("Canvas/Play");
  // Added before PointerHandlers, and expected ahead of its events both on the way down and on the
  // way up.
  boost.AddComponent<PressRecorder>(journal);
  auto& handlers = boost.AddComponent<PointerHandlers>();
  handlers.onPointerDown.AddListener([&] { journal.emplace_back("event down"); });
  handlers.onPointerUp.AddListener([&] { journal.emplace_back("event up"); });
  play->onClick.AddListener([&] { journal.emplace_back("click"); });

  ASSERT_TRUE(driver.Click("Canvas/Play").ok);
  // Read after the click and still expected in both entries: to two decimals, a click takes no
  // world time between down and up.
  const std::string now = fmt::format("{:.2f}", world().GetClock().Time());
  EXPECT_EQ(journal, (std::vector<std::string>{"down@" + now, "event down", "up@" + now, "event up", "click"}));
}

TEST_F(UiDriverTest, HoldStepsTheWorldForItsDurationBetweenDownAndUp) {
  std::vector<std::string> journal;
  // The pedal has no button, just a pointer handler. That is enough for Hold, whereas Click
  // refuses an object that is not a button.
  Object& pedal = Make("Pedal", world().Find("Canvas"));
  pedal.AddComponent<PressRecorder>(journal);
  // Has to be read before Hold, which moves the clock itself.
  const double start = world().GetClock().Time();

  const UiResult result = driver.Hold("Canvas/Pedal", 1.5);

  ASSERT_TRUE(result.ok) << result.message;
  // The world advances in steps, so the held time may miss 1.5 seconds by up to one step of a
  // sixtieth.
  EXPECT_NEAR(world().GetClock().Time() - start, 1.5, 1.0 / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{fmt::format("down@{:.2f}", start),
                                               fmt::format("up@{:.2f}", world().GetClock().Time())}));
  EXPECT_EQ(notices, 0) << "holding is not clicking";
}

TEST_F(UiDriverTest, ScreenListsWhatIsVisibleInHierarchyOrder) {
  {
    // The inner block ends the batch before the fields are set and the screen is read.
    engine::World::ConstructionBatch batch(world());
    // Pictures: a plain one, a tinted gauge, one named from outside, one switched off, one all but full.
    Object& pictures = Make("Pictures", world().Find("Canvas"));
    // Screen leaves out what is ordinary: a white, full image such as this one gets neither a
    // colour nor a fill in its line.
    Make("Heart", &pictures).AddComponent<Image>().SetSprite("Heart");
    auto& gauge = Make("Gauge", &pictures).AddComponent<Image>();
    gauge.SetSprite("ui/nos_gauge");
    gauge.SetColor({1, 0, 0, 1});
    // Listed with two decimals, as 0.33.
    gauge.SetFillAmount(0.333F);
    // A quote, a line break and a control byte in the sprite name must be escaped, or the name
    // could end its quotes early or start a line of its own.
    Make("Flag", &pictures).AddComponent<Image>().SetSprite("flags/\"U\nZ\x01");
    auto& off = Make("Off", &pictures).AddComponent<Image>();
    off.SetSprite("Off");
    // Switching off the component is enough to keep the image out of the listing, though its
    // object stays active.
    off.SetEnabled(false);
    // Rounding to two decimals would give 1.00 and make the image look full. The listing is
    // expected to say 0.99.
    Make("Nearly", &pictures).AddComponent<Image>().SetFillAmount(0.999F);
    Object& popupObject = Make("Popup", world().Find("Canvas"));
    // One object can give several lines: this one is listed as a panel for its group and then as a
    // popup.
    popupObject.AddComponent<PanelGroup>();
    popupObject.AddComponent<NotificationPopup>().Show("INVALID NAME", "Room name cannot contain spaces.");
    // A root object next to the canvas. It is made before Peer but listed after it, because the
    // listing finishes the canvas and its children first.
    Object& kept = Make("Overlay");
    world().KeepAcrossScenes(kept);
    kept.AddComponent<TextLabel>().SetText("Загрузка...\nподождите");
    // Another player's name: a direction override, a C1 control, a broken byte and DEL.
    Make("Peer", world().Find("Canvas")).AddComponent<TextLabel>().SetText("Eve\u202E\u0085\xFF!\x7F");
  }
  name->SetText("Ali");
  sound->SetIsOn(true);

  // Closed and Faded are absent with their buttons, being hidden, while the buttons under Frozen
  // and Through stay listed and are marked. U+200B after "Ali" passes as it is, but in Peer the
  // direction override comes out as e2 80 ae, U+0085 as c2 85, and the broken byte and DEL as one
  // escape each.
  EXPECT_EQ(driver.Screen(),
            "text Canvas/Title \"Kestrin\"\n"
            "button Canvas/Play\n"
            "toggle Canvas/Sound on\n"
            "slider Canvas/Volume 5 (0..10)\n"
            "input Canvas/Name \"Ali\"\n"
            "text Canvas/Name/Text \"Ali\u200B\"\n"
            "dropdown Canvas/Region \"ru\" (item 0 of 2)\n"
            "button Canvas/Locked [not interactable]\n"
            "panel Canvas/Frozen alpha 1 [not interactable]\n"
            "button Canvas/Frozen/Button [not interactable]\n"
            "panel Canvas/Through alpha 1 [passes touches]\n"
            "button Canvas/Through/Button [not interactable]\n"
            "image Canvas/Pictures/Heart \"Heart\"\n"
            "image Canvas/Pictures/Gauge \"ui/nos_gauge\" FF0000FF fill 0.33\n"
            "image Canvas/Pictures/Flag \"flags/\\\"U\\nZ\\x01\"\n"
            "image Canvas/Pictures/Nearly \"\" fill 0.99\n"
            "panel Canvas/Popup alpha 1\n"
            "popup Canvas/Popup \"INVALID NAME\" \"Room name cannot contain spaces.\"\n"
            "text Canvas/Peer \"Eve\\xe2\\x80\\xae\\xc2\\x85\\xff!\\x7f\"\n"
            "text Overlay \"Загрузка...\\nподождите\"\n");
}

// A quit button, or a field whose entry ends the session: the listener quits the world, which tears
// every widget down at once while the driver is still acting on it.
TEST(UiDriverQuitTest, AnActionWhoseListenerQuitsTheWorldEndsWithoutTouchingTheGoneWidget) {
  // wire puts a widget with a quitting listener on the object; act is the driver call that must
  // set that listener off.
  struct Case {
    const char* what;
    std::function<void(Object&, engine::World&)> wire;
    std::function<UiResult(UiDriver&)> act;
  };
  // The returned lambda takes any arguments, so it fits onClick, which passes none, as well as the
  // events that pass a value. It holds the world by reference, so that world must still exist when
  // the event fires.
  const auto quit = [](engine::World& world) { return [&world](auto&&...) { world.Quit(); }; };
  const std::vector<Case> cases = {
      {"click", [&](Object& o, engine::World& w) { o.AddComponent<Button>().onClick.AddListener(quit(w)); },
       [](UiDriver& d) { return d.Click("Widget"); }},
      {"hold", [&](Object& o, engine::World& w) { o.AddComponent<PointerHandlers>().onPointerDown.AddListener(quit(w)); },
       [](UiDriver& d) { return d.Hold("Widget", 1); }},
      {"type, on change",
       [&](Object& o, engine::World& w) { o.AddComponent<InputField>().onValueChanged.AddListener(quit(w)); },
       [](UiDriver& d) { return d.Type("Widget", "Ali"); }},
      {"type, on end",
       [&](Object& o, engine::World& w) { o.AddComponent<InputField>().onEndEdit.AddListener(quit(w)); },
       [](UiDriver& d) { return d.Type("Widget", "Ali"); }},
      {"toggle", [&](Object& o, engine::World& w) { o.AddComponent<Toggle>().onValueChanged.AddListener(quit(w)); },
       [](UiDriver& d) { return d.SetToggle("Widget", true); }},
      {"slide",
       [&](Object& o, engine::World& w) {
         auto& slider = o.AddComponent<Slider>();
         // The range is set before the listener is added, so that no notice from the setup can
         // quit the world early. The dropdown below adds its options first for the same reason.
         slider.SetRange(0, 10);
         slider.onValueChanged.AddListener(quit(w));
       },
       [](UiDriver& d) { return d.Slide("Widget", 3); }},
      {"select",
       [&](Object& o, engine::World& w) {
         auto& dropdown = o.AddComponent<Dropdown>();
         dropdown.AddOptions(std::vector<std::string>{"ru", "eu"});
         dropdown.onValueChanged.AddListener(quit(w));
       },
       [](UiDriver& d) { return d.Select("Widget", 1); }},
  };
  for (const Case& c : cases) {
    // Each case needs a world of its own, since the one before has quit. The scope and the driver
    // are made after the world and therefore end before it.
    engine::World world;
    const engine::World::Scope scope(world);
    c.wire(world.CreateObject("Widget"), world);
    UiDriver driver(world);

    const UiResult result = c.act(driver);

    // The action counts as done although its widget is gone by now; HasQuit confirms that the
    // listener really ran.
    EXPECT_TRUE(result.ok) << c.what << ": " << result.message;
    EXPECT_TRUE(world.HasQuit()) << c.what;
  }
}

}  // namespace

namespace {

// Starts from the plain world, without the canvas and the counters of UiDriverTest.
class PickerDriverTest : public testing_support::WorldTest {};

TEST_F(PickerDriverTest, APickerShowsAndTakesItsColourInHex) {
  engine::ui::UiDriver driver(world());
  engine::Object& canvas = world().CreateObject("Canvas");
  auto& picker = world().CreateObject("Picker", &canvas).AddComponent<engine::ui::ColorPicker>();
  int changes = 0;
  // The listener is in place before the first SetColor, so a change made from code is counted like
  // a typed one.
  picker.onColorChanged.AddListener([&changes](glm::vec4) { ++changes; });
  picker.SetColor({1, 0, 0, 1});
  EXPECT_NE(driver.Screen().find("picker Canvas/Picker FF0000FF"), std::string::npos) << driver.Screen();

  // Six digits leave alpha out, and it is taken as FF. Lowercase is accepted, and the listing
  // shows the colour in capitals.
  EXPECT_TRUE(driver.Type("Canvas/Picker", "3366cc").ok);
  EXPECT_EQ(driver.Screen().find("picker Canvas/Picker 3366CCFF") != std::string::npos, true);
  EXPECT_TRUE(driver.Type("Canvas/Picker", "00FF0080").ok);
  // The last two of eight digits are alpha: 0x80 is 128, so 128/255 or about 0.502, not exactly
  // one half.
  EXPECT_NEAR(picker.Color().a, 128.F / 255.F, 1e-6);
  // One change each from SetColor, 3366cc and 00FF0080.
  EXPECT_EQ(changes, 3);
  // Five digits, a letter beyond F, a leading hash sign and an empty text are each refused.
  for (const char* bad : {"00FF0", "GG0000", "#00FF00", ""}) {
    EXPECT_FALSE(driver.Type("Canvas/Picker", bad).ok) << bad;
  }
  EXPECT_EQ(changes, 3) << "a refused colour changes nothing";
}

}  // namespace
