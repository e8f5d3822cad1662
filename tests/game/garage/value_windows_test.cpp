/*
 * Checks the tuning windows that preview a value on the car and sell it, and the upgrade windows
 * that sell levels. A test seeds money and one car, enters tuning and opens a category, then moves
 * a picker or slider, or buys directly. It compares three things that must agree: the look of the
 * car, the money left and what is stored. Preview events reach the car before any purchase, so
 * closing and saving are tested apart.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/wheel.h"
#include "game/core/car_tuning_data.h"
#include "game/core/save_system.h"
#include "game/core/tuning_save_data.h"
#include "game/garage/car_tuning_manager.h"
#include "game/garage/control_tuning_window.h"
#include "game/garage/engine_tuning_window.h"
#include "game/garage/paint_tuning_window.h"
#include "game/garage/window_paint_tuning_window.h"
#include "game/vehicle/car_wheel.h"
#include "game/vehicle/html_color.h"
#include "garage_fixture.h"

namespace {

using engine::vehicle::WheelPosition;
using testing_support::kWindows;
using testing_support::TuningTest;

class ValueWindowTest : public TuningTest {
 protected:
  // The order is fixed: money and car are seeded before the garage is entered, and a category can
  // be opened only from tuning.
  void OpenOnCobalt(int money, const std::string& category) {
    Seed(money, {"Cobalt"}, "Cobalt");
    EnterGarage();
    EnterTuning();
    Open(category);
  }
  // Takes a path relative to kWindows. The object must exist and carry the widget, since neither
  // lookup is checked.
  template <class Widget>
  Widget& Control(const std::string& path) {
    return *world().Find(std::string(kWindows) + path)->GetComponent<Widget>();
  }
  // Reads the first material whose name starts with Body but not with Body 2, as a second body
  // material would match the shorter prefix too. Without a match it returns an empty string, which
  // equals no six-digit colour.
  std::string BodyHex() {
    for (const auto& material : Car().CarData.meshes.front()->SharedMaterials()) {
      if (material->Name().starts_with("Body") && !material->Name().starts_with("Body 2")) {
        return game::ToHtmlStringRGB(material->GetColor("_Color"));
      }
    }
    return "";
  }
  // Looks at the first wheel and its first material only, so it says nothing about the other
  // wheels.
  std::string WheelHex() {
    return game::ToHtmlStringRGB(Car()._wheels.front()->_wheelSkinnedMesh->SharedMaterials().front()->GetColor("_Color"));
  }
  float WheelSize() { return Car()._wheels.front()->_wheelSkinnedMesh->GetBlendShapeWeight(0); }
  float FrontHeight() { return Car()._controller->WheelAt(WheelPosition::FrontLeft)->SuspensionDistance(); }
  std::string Pref(const std::string& key) {
    const auto described = storage().Prefs().Describe(key);
    return described ? *described : "<none>";
  }
};

TEST_F(ValueWindowTest, AnUnsavedPaintIsGoneOnCloseAndASavedOneIsChargedOnceAndKept) {
  OpenOnCobalt(1000, "Paint");
  const std::string stored = BodyHex();
  EXPECT_EQ(Text(std::string(kWindows) + "PaintWindow/Save/Price"), "300$");
  // The alpha of 0.5 is there to show that it leaves no trace: the body reads FF0000 and the saved
  // text has six digits.
  Control<engine::ui::ColorPicker>("PaintWindow/Picker").SetColor({1, 0, 0, 0.5F});
  EXPECT_EQ(BodyHex(), "FF0000");
  ASSERT_TRUE(Click(std::string(kWindows) + "PaintWindow/Close").ok);
  EXPECT_EQ(BodyHex(), stored);
  EXPECT_EQ(Money(), 1000);

  Open("Paint");
  Control<engine::ui::ColorPicker>("PaintWindow/Picker").SetColor({0, 0, 1, 0.5F});
  ASSERT_TRUE(Click(std::string(kWindows) + "PaintWindow/Save").ok);
  // Lets the fade end, because the window still counts as shown while it hides.
  Seconds(0.3);
  EXPECT_EQ(Money(), 700);
  EXPECT_FALSE(WindowShown("PaintWindow"));
  EXPECT_EQ(BodyHex(), "0000FF");
  EXPECT_EQ(Pref("Cobalt_carColor"), "string \"0000FF\"") << "six digits, alpha dropped";

  // Flushed at once: a kill keeps it.
  Restart(false);
  WaitForGarage();
  EXPECT_EQ(Pref("Cobalt_carColor"), "string \"0000FF\"");
  EXPECT_EQ(Money(), 700);
}

TEST_F(ValueWindowTest, TooLittleMoneyKeepsTheWindowOpenWithItsPreview) {
  // 299 pays for one tint of 200 and leaves 99, too little for a second. One test thus covers both
  // the sale and the refusal.
  OpenOnCobalt(299, "Tint");
  int shops = 0;
  struct Counter {
    int* count;
    void Heard() { ++*count; }
  } counter{&shops};
  game::WindowPaintTuningWindow::OnNotEnoughMoney.Add(&counter, &Counter::Heard);
  const std::size_t clicks = Clicks();
  Control<engine::ui::ColorPicker>("TintWindow/Picker").SetColor({0.2F, 0.2F, 0.2F, 1});
  ASSERT_TRUE(Click(std::string(kWindows) + "TintWindow/Save").ok);
  EXPECT_EQ(shops, 0) << "the tint costs 200";
  EXPECT_EQ(Money(), 99);
  // The successful save hid the window, so it has to be opened again for the second try.
  Open("Tint");
  ASSERT_TRUE(Click(std::string(kWindows) + "TintWindow/Save").ok);
  EXPECT_EQ(shops, 1);
  EXPECT_EQ(Money(), 99);
  EXPECT_GT(Clicks(), clicks);
  EXPECT_TRUE(WindowShown("TintWindow"));
  game::WindowPaintTuningWindow::OnNotEnoughMoney.Remove(&counter, &Counter::Heard);
}

TEST_F(ValueWindowTest, WheelColourAndSizeRevertOnCloseAndStoreWhatIsSaved) {
  OpenOnCobalt(1000, "Wheels/Colour");
  // Nothing is stored for the wheels of this fresh car, so black is the value that closing must
  // return to.
  EXPECT_EQ(WheelHex(), "000000") << "no stored colour shows black";
  Control<engine::ui::ColorPicker>("WheelColourWindow/Picker").SetColor({0, 1, 0, 1});
  EXPECT_EQ(WheelHex(), "00FF00");
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelColourWindow/Close").ok);
  EXPECT_EQ(WheelHex(), "000000");
  Open("Wheels/Colour");
  Control<engine::ui::ColorPicker>("WheelColourWindow/Picker").SetColor({0, 1, 0, 0.4F});
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelColourWindow/Save").ok);
  EXPECT_EQ(Pref("Cobalt_car_wheel_color"), "string \"00FF00\"");
  EXPECT_EQ(WheelHex(), "00FF00");
  EXPECT_EQ(Money(), 850);

  Open("Wheels/Size");
  Control<engine::ui::Slider>("WheelSizeWindow/Size").SetValue(57.9F);
  // The slider's fraction is cut off, not rounded: 57.9 becomes 57, in the preview and in the
  // stored int.
  EXPECT_FLOAT_EQ(WheelSize(), 57.F);
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelSizeWindow/Close").ok);
  EXPECT_FLOAT_EQ(WheelSize(), 0.F);
  Open("Wheels/Size");
  Control<engine::ui::Slider>("WheelSizeWindow/Size").SetValue(57.9F);
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelSizeWindow/Save").ok);
  EXPECT_EQ(Pref("Cobalt_car_wheel_blendshape"), "int 57");
  // 1000 less 150 for the colour and 200 for the size; the two closed previews cost nothing.
  EXPECT_EQ(Money(), 650);

  Restart(false);
  WaitForGarage();
  EXPECT_EQ(Pref("Cobalt_car_wheel_blendshape"), "int 57");
  EXPECT_EQ(Pref("Cobalt_car_wheel_color"), "string \"00FF00\"");
}

TEST_F(ValueWindowTest, OpeningSuspensionMovesNothingAndAHeightOfZeroIsLifted) {
  OpenOnCobalt(1000, "Suspension");
  // The slider is filled in when the window opens, and that must not write a new height to the
  // car.
  EXPECT_FLOAT_EQ(FrontHeight(), 0.2F);
  Control<engine::ui::Slider>("SuspensionWindow/Front/Height").SetValue(0.F);
  // 0.05 is the lowest height the car takes, so a slider at 0 does not bring it to the ground.
  EXPECT_FLOAT_EQ(FrontHeight(), 0.05F);
  ASSERT_TRUE(Click(std::string(kWindows) + "SuspensionWindow/Close").ok);
  EXPECT_FLOAT_EQ(FrontHeight(), 0.05F) << "the suspension does not revert";
  Open("Suspension");
  // The slider is not touched after reopening, so what gets saved is the lifted height of 0.05 and
  // not the 0 that was set before.
  ASSERT_TRUE(Click(std::string(kWindows) + "SuspensionWindow/Save").ok);
  EXPECT_EQ(Money(), 750);
  EXPECT_EQ(Pref("Cobalt_FrontSuspensionsDistance"), "float 0.05");
}

TEST_F(ValueWindowTest, AQuickRepeatOfSaveChargesOnceAsTheWindowHides) {
  const struct {
    const char* category;
    const char* window;
    int price;
  } cases[] = {{"Paint", "PaintWindow", 300},         {"Tint", "TintWindow", 200},
               {"Suspension", "SuspensionWindow", 250}, {"Wheels/Colour", "WheelColourWindow", 150},
               {"Wheels/Size", "WheelSizeWindow", 200}};
  // Enough for the five purchases, 1100 in all, so no case can fail for lack of money.
  Seed(100000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EnterTuning();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    Open(c.category);
    const int money = Money();
    const std::string save = std::string(kWindows) + c.window + "/Save";
    ASSERT_TRUE(Click(save).ok);
    // Taps a frame apart, well inside the fade.
    for (int again = 0; again < 2; ++again) EXPECT_EQ(Click(save).message, "not interactable: " + save);
    EXPECT_EQ(Money(), money - c.price);
    Seconds(0.3);
    EXPECT_FALSE(WindowShown(c.window));
  }
}

TEST_F(ValueWindowTest, PreviewsWithoutACarChangeNothing) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EnterTuning();
  // Taken while the car is still the active one, so its materials can be examined after the active
  // vehicle is cleared.
  game::CarManager& car = Car();
  engine::vehicle::VehicleManager::SetActivePlayerVehicle(nullptr);
  // Raises the events straight, as the window itself refuses to open without a car. Neither the
  // preview nor the save may find a car to act on.
  game::PaintTuningWindow::OnPreviewPaiting.Raise({1, 0, 0, 1}, 0.5F, 0.5F);
  game::PaintTuningWindow::OnSave.Raise({1, 0, 0, 1}, 0.5F, 0.5F);
  EXPECT_EQ(Pref("Cobalt_carColor"), "<none>");
  Open("Paint");
  EXPECT_FALSE(WindowShown("PaintWindow")) << "no car, no window";
  for (const auto& material : car.CarData.meshes.front()->SharedMaterials()) {
    // Broader than BodyHex on purpose of coverage: Body 2 materials are checked here as well.
    if (material->Name().starts_with("Body")) {
      EXPECT_NE(game::ToHtmlStringRGB(material->GetColor("_Color")), "FF0000");
    }
  }
  EXPECT_EQ(Money(), 1000);
}

// ---- Upgrades ----------------------------------------------------------------------------------

class UpgradeWindowTest : public ValueWindowTest {
 protected:
  // The live record, by reference: a write through it changes what the windows read next, without
  // touching the disk.
  game::CarTuningData& Levels() { return game::SaveSystem::Instance()->TuningData.CarsTuningData.at("Cobalt"); }
  // A copy parsed from the stored record, so it shows what was really written and not what is in
  // memory.
  game::CarTuningData LevelsOnDisk() {
    return RecordOnDisk("TuningData")->get<game::TuningSaveData>().CarsTuningData.at("Cobalt");
  }
  float Fill(const std::string& upgrade) {
    return world().Find(std::string(kWindows) + "EngineWindow/" + upgrade + "Level")->GetComponent<engine::ui::Image>()->FillAmount();
  }
};

TEST_F(UpgradeWindowTest, SpeedSellsThreeLevelsAndNosOne) {
  OpenOnCobalt(200000, "Engine");
  for (const char* upgrade : {"Speed", "Acceleration", "Brakes", "Nos"}) {
    EXPECT_TRUE(Shown(std::string(kWindows) + "EngineWindow/" + upgrade)) << upgrade;
  }
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(Click(std::string(kWindows) + "EngineWindow/Speed").ok);
    Seconds(0.6);
    EXPECT_EQ(LevelsOnDisk().SpeedLevel, level);
    // One third of the bar for each level: about 0.33, 0.67 and 1. Nos has a single level, so one
    // purchase fills its bar.
    EXPECT_NEAR(Fill("Speed"), static_cast<float>(level) / 3.F, 1e-4);
  }
  // At the highest level the buy button disappears, which leaves nothing to click for a fourth.
  EXPECT_FALSE(Shown(std::string(kWindows) + "EngineWindow/Speed"));
  ASSERT_TRUE(Click(std::string(kWindows) + "EngineWindow/Nos").ok);
  Seconds(0.6);
  EXPECT_EQ(LevelsOnDisk().NosLevel, 1);
  EXPECT_FLOAT_EQ(Fill("Nos"), 1.F);
  EXPECT_FALSE(Shown(std::string(kWindows) + "EngineWindow/Nos"));
}

TEST_F(UpgradeWindowTest, ALevelStoredAboveTheHighestIsBoughtOutAndKept) {
  OpenOnCobalt(200000, "Engine");
  // The window is closed and reopened around the change, so that it shows the new level.
  ASSERT_TRUE(Click(std::string(kWindows) + "EngineWindow/Close").ok);
  Levels().SpeedLevel = 5;
  Open("Engine");
  EXPECT_FALSE(Shown(std::string(kWindows) + "EngineWindow/Speed"));
  const int money = Money();
  // Calls the handler directly, since the button is hidden. The level must be neither raised nor
  // pulled back to 3, and no money taken.
  world().FindObjectOfType<game::EngineTuningWindow>()->OnBuyButtonClick(0);
  EXPECT_EQ(Levels().SpeedLevel, 5);
  EXPECT_EQ(Money(), money);
}

TEST_F(UpgradeWindowTest, ExactMoneyBuysALevelAndOneLessOpensTheShop) {
  Seed(0, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EnterTuning();
  Open("Handling");
  const std::string price = Text(std::string(kWindows) + "HandlingWindow/Control/Price");
  // stoi throws on an empty text, so this stops the test first. A trailing sign does no harm: 300$
  // would read as 300.
  ASSERT_FALSE(price.empty());
  const int amount = std::stoi(price);
  // The balance starts at 0, so this leaves it one short of the price. The later Earn(1) makes it
  // exact, and the purchase brings it back to 0.
  ASSERT_TRUE(game::IAPSystem::Instance()->Earn(amount - 1));
  int shops = 0;
  struct Counter {
    int* count;
    void Heard() { ++*count; }
  } counter{&shops};
  game::ControlTuningWindow::OnNotEnoughMoney.Add(&counter, &Counter::Heard);
  ASSERT_TRUE(Click(std::string(kWindows) + "HandlingWindow/Control").ok);
  EXPECT_EQ(shops, 1);
  EXPECT_EQ(Levels().ControlLevel, 0);
  ASSERT_TRUE(game::IAPSystem::Instance()->Earn(1));
  ASSERT_TRUE(Click(std::string(kWindows) + "HandlingWindow/Control").ok);
  EXPECT_EQ(Levels().ControlLevel, 1);
  EXPECT_EQ(Money(), 0);
  game::ControlTuningWindow::OnNotEnoughMoney.Remove(&counter, &Counter::Heard);
}

}  // namespace
