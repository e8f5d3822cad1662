/*
 * Checks the widgets directly, without a driver: what a setter stores, what it clamps or cuts, and
 * whether listeners hear of it. The common rule is that a notice follows a change in the stored
 * value, after clamping, and that the silent setters store the value without one. Further tests
 * cover popups that close by game time, groups that hide or lock what is below them, and images
 * that take their own copy of a shared material. Tests collect the notified values in a list, so a
 * notice too many fails as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_queries.h"
#include "support/world_fixture.h"

namespace {

using namespace engine::ui;

class UiWidgetsTest : public testing_support::WorldTest {};

// Runs the silent setter first, then the ordinary one, on the same widget. The two values must
// differ, or the second call would be no change and raise nothing.
TEST_F(UiWidgetsTest, SilentSetsChangeTheValueWithoutNotifying) {
  engine::Object& object = Make("Widgets");
  auto& toggle = object.AddComponent<Toggle>();
  auto& slider = object.AddComponent<Slider>();
  auto& field = object.AddComponent<InputField>();
  auto& dropdown = object.AddComponent<Dropdown>();
  dropdown.AddOptions(std::vector<std::string>{"ru", "eu"});
  int notices = 0;
  toggle.onValueChanged.AddListener([&](bool) { ++notices; });
  slider.onValueChanged.AddListener([&](float) { ++notices; });
  field.onValueChanged.AddListener([&](const std::string&) { ++notices; });
  dropdown.onValueChanged.AddListener([&](int) { ++notices; });

  // The parts run in the order silent, applied, loud. The check in the middle proves that the
  // silent call was not simply ignored.
  struct Case {
    const char* what;
    std::function<void()> silent;
    std::function<bool()> applied;
    std::function<void()> loud;
  };
  const std::vector<Case> cases = {
      {"toggle", [&] { toggle.SetIsOnWithoutNotify(true); }, [&] { return toggle.IsOn(); },
       [&] { toggle.SetIsOn(false); }},
      {"slider", [&] { slider.SetValueWithoutNotify(0.5f); }, [&] { return slider.Value() == 0.5f; },
       [&] { slider.SetValue(0.25f); }},
      {"input field", [&] { field.SetTextWithoutNotify("abc"); }, [&] { return field.Text() == "abc"; },
       [&] { field.SetText("abcd"); }},
      {"dropdown", [&] { dropdown.SetValueWithoutNotify(1); }, [&] { return dropdown.CaptionText() == "eu"; },
       [&] { dropdown.SetValue(0); }},
  };
  for (const Case& c : cases) {
    // All four widgets share the counter, so it is cleared before each case.
    notices = 0;
    c.silent();
    EXPECT_TRUE(c.applied()) << c.what;
    EXPECT_EQ(notices, 0) << c.what;
    c.loud();
    EXPECT_EQ(notices, 1) << c.what << ": a real change notifies";
  }
}

// The comparison is made on the clamped value. 0.5 notifies once, 7 becomes 1 and notifies, and
// the following 1 is already stored.
TEST_F(UiWidgetsTest, SettingTheSameValueDoesNotNotify) {
  auto& slider = Make("Slider").AddComponent<Slider>();
  auto& picker = Make("Picker").AddComponent<ColorPicker>();
  std::vector<float> values;
  std::vector<glm::vec4> colors;
  slider.onValueChanged.AddListener([&](float value) { values.push_back(value); });
  picker.onColorChanged.AddListener([&](glm::vec4 color) { colors.push_back(color); });

  slider.SetValue(0.5f);
  slider.SetValue(0.5f);
  slider.SetValue(7);  // clamped to the maximum
  slider.SetValue(1);
  picker.SetColor({1, 0, 0, 1});
  picker.SetColor({1, 0, 0, 1});
  // Red 2 clamps to 1 and green -1 clamps to 0, which gives the colour already held, so no second
  // notice comes.
  picker.SetColor({2, -1, 0, 1});  // clamped to the same red

  EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(colors, (std::vector<glm::vec4>{{1, 0, 0, 1}}));
}

TEST_F(UiWidgetsTest, SliderKeepsItsValueInRangeAndWhole) {
  auto& slider = Make("Slider").AddComponent<Slider>();
  std::vector<float> values;
  slider.onValueChanged.AddListener([&](float value) { values.push_back(value); });
  // A change of range can move the value and then notifies like any other change, which explains
  // the first 10 in the expected list.
  slider.SetRange(10, 20);  // the value 0 moves up to the new minimum
  slider.SetWholeNumbers(true);
  // In whole-number mode 14.6 rounds to 15. The -3 that follows clamps to the minimum of 10.
  slider.SetValue(14.6f);
  slider.SetValue(-3);
  // NaN compares false with any number, so an ordinary range check can let it through. Here it
  // must raise no notice and leave the value at 10.
  slider.SetValue(std::nanf(""));
  EXPECT_EQ(values, (std::vector<float>{10, 15, 10}));
  EXPECT_EQ(slider.Value(), 10);
}

TEST_F(UiWidgetsTest, InputFieldCutsToTheLimitInCodePointsAndEndsItsLabelWithAZeroWidthSpace) {
  engine::Object& object = Make("Name");
  auto& label = Make("Text", &object).AddComponent<TextLabel>();
  auto& placeholder = Make("Placeholder", &object).AddComponent<TextLabel>();
  auto& field = object.AddComponent<InputField>();
  field.SetTextComponent(&label);
  field.SetPlaceholder(&placeholder);
  std::vector<std::string> changes;
  field.onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });

  // Even an empty field puts the zero-width space in its label. The placeholder is shown for as
  // long as the text is empty.
  EXPECT_EQ(label.Text(), "\u200B");
  EXPECT_TRUE(placeholder.Enabled());

  field.SetCharacterLimit(5);
  field.SetText("Привет мир");  // 10 code points, 19 bytes
  EXPECT_EQ(field.Text(), "Приве");
  EXPECT_EQ(label.Text(), "Приве\u200B");
  EXPECT_FALSE(placeholder.Enabled());

  // Six letters against a limit of 5 leave the text already stored, so the comparison has to come
  // after the cut.
  field.SetText("Привет");  // cut to the same text: no change
  // Lowering the limit cuts the text already in the field and notifies about it.
  field.SetCharacterLimit(3);
  EXPECT_EQ(field.Text(), "При");
  // Zero lifts the limit. The silent set that follows still refreshes the label but adds no entry
  // to the list of changes.
  field.SetCharacterLimit(0);
  field.SetTextWithoutNotify("ABC123 и дальше без предела");
  EXPECT_EQ(label.Text(), "ABC123 и дальше без предела\u200B");
  field.SetText("");
  EXPECT_EQ(label.Text(), "\u200B");
  EXPECT_TRUE(placeholder.Enabled());

  // Three changes out of the whole sequence: the first cut text, the shorter limit and the
  // clearing.
  EXPECT_EQ(changes, (std::vector<std::string>{"Приве", "При", ""}));
}

TEST_F(UiWidgetsTest, DropdownCaptionFollowsItsOptions) {
  auto& dropdown = Make("Region").AddComponent<Dropdown>();
  EXPECT_EQ(dropdown.CaptionText(), "");
  dropdown.AddOptions(std::vector<DropdownOption>{{"Uzbekistan", "flags/UZ"}, {"Turkey", "flags/TR"}});
  // Past the end, so it clamps to the last of the two options, index 1.
  dropdown.SetValue(5);
  EXPECT_EQ(dropdown.Value(), 1);
  EXPECT_EQ(dropdown.CaptionText(), "Turkey");
  EXPECT_EQ(dropdown.Options()[1].sprite, "flags/TR");
  // With no options left the value falls back to 0 and the caption is empty, as in a new dropdown,
  // so nothing points at a removed option.
  dropdown.ClearOptions();
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(dropdown.CaptionText(), "");
}

// A popup with a group on the same object and a title label below it. The popup shows and hides
// itself through the group's alpha, interactable and raycast settings.
class NotificationPopupTest : public testing_support::WorldTest {
 protected:
  NotificationPopupTest() {
    engine::World::ConstructionBatch batch(world());
    engine::Object& object = Make("Popup");
    group = &object.AddComponent<PanelGroup>();
    popup = &object.AddComponent<NotificationPopup>();
    title = &Make("Title", &object).AddComponent<TextLabel>();
    // The label is handed over explicitly, so Show can write the title into it.
    popup->SetTitleLabel(title);
  }
  PanelGroup* group = nullptr;
  NotificationPopup* popup = nullptr;
  TextLabel* title = nullptr;
};

TEST_F(NotificationPopupTest, ClosesItselfAfterItsDurationOfGameTime) {
  EXPECT_EQ(group->Alpha(), 0) << "starts hidden";
  popup->SetDuration(2);
  popup->Show("Bunday nom band!", "Room nomli server mavjud, boshqa nom kiriting!");
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(title->Text(), "Bunday nom band!");
  EXPECT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(group->BlocksRaycasts());

  // Checks both sides of the 2 second duration: still open at 1.9 and closed by 2.1.
  Seconds(1.9);
  EXPECT_TRUE(popup->IsShown());
  Seconds(0.2);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_FALSE(group->Interactable());
}

TEST_F(NotificationPopupTest, ASecondNoticeRestartsTheDurationAndZeroStays) {
  popup->SetDuration(2);
  popup->Show("a", "first");
  Seconds(1.5);
  popup->Show("b", "second");
  // Three seconds after the first notice but 1.5 after the second, so the first one's deadline has
  // passed and must have no effect. One more second makes 2.5, which is beyond the second one's 2.
  Seconds(1.5);
  EXPECT_TRUE(popup->IsShown()) << "the first notice's close must not cut the second short";
  EXPECT_EQ(popup->Message(), "second");
  Seconds(1);
  EXPECT_FALSE(popup->IsShown());

  // A duration of zero means no automatic close, so the notice stays through 30 seconds until Hide
  // is called.
  popup->SetDuration(0);
  popup->Show("c", "stays");
  Seconds(30);
  EXPECT_TRUE(popup->IsShown());
  popup->Hide();
  EXPECT_FALSE(popup->IsShown());
}

// Both states are worked out from the groups on the way up from an object. The leaf has no group
// of its own and takes the combined result.
TEST_F(UiWidgetsTest, PanelGroupsHideAndLockEverythingBelowUnlessIgnored) {
  engine::Object& panel = Make("Panel");
  auto& outer = panel.AddComponent<PanelGroup>();
  engine::Object& inner = Make("Inner", &panel);
  auto& innerGroup = inner.AddComponent<PanelGroup>();
  engine::Object& leaf = Make("Leaf", &inner);

  outer.SetAlpha(0);
  outer.SetInteractable(false);
  EXPECT_FALSE(IsVisible(leaf));
  EXPECT_FALSE(IsInteractable(leaf));

  // Cuts the inner group and what is below it off from the outer one. The panel itself stays
  // hidden, because its own group still has alpha 0.
  innerGroup.SetIgnoreParentGroups(true);
  EXPECT_TRUE(IsVisible(leaf));
  EXPECT_TRUE(IsInteractable(leaf));
  EXPECT_FALSE(IsVisible(panel));

  // Passing touches through is enough to make the leaf not interactable, even though the group is
  // otherwise open.
  innerGroup.SetBlocksRaycasts(false);
  EXPECT_FALSE(IsInteractable(leaf));
  innerGroup.SetEnabled(false);  // a disabled group counts for nothing, so the outer one rules again
  EXPECT_FALSE(IsVisible(leaf));
}

}  // namespace

namespace {

// An image uses the shared material until its own is asked for. That request makes a copy, which
// then replaces the shared one on this image.
TEST_F(UiWidgetsTest, AnImagesOwnMaterialIsCopiedOnceAndTouchesNoOtherImage) {
  auto shared = std::make_shared<engine::render::Material>("UI/Shine");
  shared->SetFloat("_ShineLocation", 0.5F);
  auto& first = Make("First").AddComponent<Image>();
  auto& second = Make("Second").AddComponent<Image>();
  first.SetMaterial(shared);
  second.SetMaterial(shared);

  const auto own = first.OwnMaterial();
  EXPECT_EQ(first.OwnMaterial(), own) << "one copy, made on first use";
  EXPECT_EQ(first.GetMaterial(), own);
  EXPECT_EQ(own->Name(), "UI/Shine (Instance)");
  EXPECT_FLOAT_EQ(own->GetFloat("_ShineLocation"), 0.5F);
  // Written after the copy was made. The second image still reads 0.5, so the change went to the
  // copy and not to the shared material.
  own->SetFloat("_ShineLocation", -0.25F);
  EXPECT_FLOAT_EQ(second.GetMaterial()->GetFloat("_ShineLocation"), 0.5F);

  // Assigning the same shared material again still counts as a fresh start, so the next request
  // makes another copy with the original values.
  first.SetMaterial(shared);
  EXPECT_NE(first.OwnMaterial(), own) << "a material set again drops the old copy";
  // An image that was given no material copies the default one, so the call gives a usable
  // material here too.
  EXPECT_EQ(Make("Bare").AddComponent<Image>().OwnMaterial()->Name(), "UI/Default (Instance)");
}

}  // namespace
