/*
 * Runs one set of tests over six kinds of car part whose shop windows behave alike. A table gives
 * each part its window, its storage key, its ownership flags and a way to read the fitted option
 * off the car model. The tests compare four places that must agree: the model on show, the flags
 * in memory, the save file on disk and the stored index of the applied option. A preview touches
 * only the model, while buying or taking changes what is stored. Three further tests cover horns,
 * wheel models and the Sheriff's lights.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device/audio_log.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/core/save_system.h"
#include "game/core/tuning_save_data.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_wheel.h"
#include "garage_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kWindows;
using testing_support::TuningTest;

// Gives -1 when nothing is active and skips empty slots. If several were active the last would
// win: on, off, on gives 2.
int ActiveIndex(const std::vector<engine::Ref<engine::Object>>& options) {
  int shown = -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] && options[i]->ActiveSelf()) shown = static_cast<int>(i);
  }
  return shown;
}

// Option 0 is no extra light at all.
int ShownFlashlight(const game::CarManager& car) {
  int shown = 0;
  // An empty slot or a light without models cannot be shown and is passed over. Only the first
  // model of each light is looked at, so it stands for the whole light.
  for (std::size_t i = 0; i < car._flashlights.size(); ++i) {
    if (!car._flashlights[i]) continue;
    const auto& models = car._flashlights[i]->_models;
    if (!models.empty() && models.front()->ActiveSelf()) shown = static_cast<int>(i);
  }
  return shown;
}

// Finds the form by comparing the mesh in use with the list of forms. Only the first wheel is
// read, and -1 means that its mesh is not in the list.
int ShownWheelForm(const game::CarManager& car) {
  const game::CarWheel& wheel = *car._wheels.front();
  for (std::size_t i = 0; i < wheel._meshes.size(); ++i) {
    if (wheel._wheelSkinnedMesh->SharedMesh() == wheel._meshes[i]) return static_cast<int>(i);
  }
  return -1;
}

// Everything in which the parts differ, so that the test bodies need no case for a single part.
struct OptionPart {
  const char* category;  // as the bar opens it
  const char* window;
  std::string_view suffix;
  // A pointer to the member that holds this part's flags; applied to a car's data, it picks the
  // right list.
  std::vector<bool> game::CarTuningData::*flags;
  // Reads the model itself and not the saved data, so a preview shows up here while the stored
  // index stays as it was.
  std::function<int(const game::CarManager&)> shown;
  int priceOfOption1;  // Cobalt's
};

// The parts show their state in different ways: active objects, lit models, a current horn number
// or a wheel mesh. Each row brings its own reader.
const OptionPart kParts[] = {
    {"Spoilers", "SpoilersWindow", game::GlobalGameConstants::SpoilerIndex, &game::CarTuningData::Spoilers,
     [](const game::CarManager& car) { return ActiveIndex(car._spoilers); }, 450},
    {"Stickers", "StickersWindow", game::GlobalGameConstants::StickerIndex, &game::CarTuningData::Stickers,
     [](const game::CarManager& car) { return ActiveIndex(car._stickers); }, 200},
    {"Antennas", "AntennasWindow", game::GlobalGameConstants::AntennaIndex, &game::CarTuningData::Antennas,
     [](const game::CarManager& car) { return ActiveIndex(car._antennas); }, 150},
    {"ExtraLights", "ExtraLightsWindow", game::GlobalGameConstants::FlashlightIndex, &game::CarTuningData::Flashlights,
     ShownFlashlight, 450},
    {"Horns", "HornsWindow", game::GlobalGameConstants::HonkIndex, &game::CarTuningData::Honks,
     [](const game::CarManager& car) { return car._honk->CurrentHonk(); }, 100},
    {"Wheels/Model", "WheelModelWindow", game::GlobalGameConstants::CarWheelNumber, &game::CarTuningData::WheelForms,
     ShownWheelForm, 300},
};

class OptionWindowTest : public TuningTest, public ::testing::WithParamInterface<OptionPart> {
 protected:
  // Cobalt with `money`, in tuning mode with the part's window open.
  void OpenPart(int money) {
    Seed(money, {"Cobalt"}, "Cobalt");
    EnterGarage();
    EnterTuning();
    Open(GetParam().category);
    ASSERT_TRUE(WindowShown(GetParam().window));
  }
  std::string Path(const std::string& child) { return std::string(kWindows) + GetParam().window + "/" + child; }
  [[nodiscard]] int OnCar() { return GetParam().shown(Car()); }
  [[nodiscard]] int StoredIndex() {
    // A missing key reads as 0, so a car that was never changed counts as having option 0.
    return storage().Prefs().GetInt(game::GlobalGameConstants::CarKey("Cobalt", GetParam().suffix), 0);
  }
  [[nodiscard]] bool OwnedInMemory(int option) {
    // The brackets around the member access are needed, because indexing binds tighter than .*
    // does.
    return (game::SaveSystem::Instance()->TuningData.CarsTuningData.at("Cobalt").*GetParam().flags)[static_cast<std::size_t>(option)];
  }
  // Reads the save file anew, so it tells a purchase that was written from one that only changed
  // the memory. A missing record counts as not owned.
  [[nodiscard]] bool OwnedOnDisk(int option) {
    const auto record = RecordOnDisk("TuningData");
    if (!record) return false;
    const auto stored = record->get<game::TuningSaveData>();
    return (stored.CarsTuningData.at("Cobalt").*GetParam().flags)[static_cast<std::size_t>(option)];
  }
  [[nodiscard]] bool Chosen(int option) {
    const engine::Object* mark = world().Find(Path("Option" + std::to_string(option) + "/Chosen"));
    // The mark may be missing or have its picture switched off; both count as not chosen.
    return mark != nullptr && mark->GetComponent<engine::ui::Image>()->Enabled();
  }
};

TEST_P(OptionWindowTest, APreviewLastsUntilTheWindowClosesAndCostsNothing) {
  OpenPart(1000);
  EXPECT_EQ(Text(Path("Option0/Price")), "");
  EXPECT_EQ(Text(Path("Option1/Price")), std::to_string(GetParam().priceOfOption1) + "$");
  EXPECT_TRUE(Chosen(0));
  ASSERT_TRUE(Click(Path("Option1")).ok);
  EXPECT_EQ(OnCar(), 1);
  EXPECT_TRUE(Shown(Path("Buy")));
  EXPECT_FALSE(Shown(Path("Take")));
  // The buy button repeats the price of the previewed option, so it must match the tile.
  EXPECT_EQ(Text(Path("Buy/Price")), std::to_string(GetParam().priceOfOption1) + "$");
  ASSERT_TRUE(Click(Path("Close")).ok);
  EXPECT_EQ(OnCar(), 0) << "the stored option is back";
  EXPECT_EQ(Money(), 1000);
  EXPECT_FALSE(OwnedInMemory(1));
}

TEST_P(OptionWindowTest, LeavingTuningAlsoPutsTheStoredOptionBack) {
  OpenPart(1000);
  ASSERT_TRUE(Click(Path("Option1")).ok);
  // Leaves without pressing Close on the window, so hiding it along with tuning mode must undo the
  // preview too.
  ASSERT_TRUE(Click(std::string(testing_support::kTuning) + "CloseTuning").ok);
  EXPECT_EQ(OnCar(), 0);
}

TEST_P(OptionWindowTest, ExactMoneyBuysTheOptionAndAppliesAndStoresIt) {
  // The balance equals the price, the edge case: it must be enough and leave exactly 0.
  OpenPart(GetParam().priceOfOption1);
  ASSERT_TRUE(Click(Path("Option1")).ok);
  ASSERT_TRUE(Click(Path("Buy")).ok);
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(OwnedOnDisk(1));
  EXPECT_EQ(StoredIndex(), 1);
  EXPECT_EQ(OnCar(), 1);
  EXPECT_TRUE(Chosen(1));
  EXPECT_FALSE(Chosen(0));
  EXPECT_EQ(Text(Path("Option1/Price")), "");
  EXPECT_FALSE(Shown(Path("Buy")));
  EXPECT_FALSE(Shown(Path("Take")));
  ASSERT_TRUE(Click(Path("Close")).ok);
  EXPECT_EQ(OnCar(), 1) << "closing keeps what was bought";

  // The applied option outlives a killed app.
  Restart(false);
  WaitForGarage();
  EXPECT_EQ(StoredIndex(), 1);
}

TEST_P(OptionWindowTest, AnOwnedOptionIsTakenForFree) {
  OpenPart(1000);
  (game::SaveSystem::Instance()->TuningData.CarsTuningData.at("Cobalt").*GetParam().flags)[2] = true;
  // The flag was set after the window had opened, so ownership has to be read at the press and not
  // remembered from the opening.
  ASSERT_TRUE(Click(Path("Option2")).ok);
  EXPECT_TRUE(Shown(Path("Take")));
  ASSERT_TRUE(Click(Path("Take")).ok);
  EXPECT_EQ(StoredIndex(), 2);
  EXPECT_TRUE(Chosen(2));
  EXPECT_EQ(OnCar(), 2);
  EXPECT_EQ(Money(), 1000);
}

TEST_P(OptionWindowTest, AnOptionTheSaveFileCannotTakeIsNotCharged) {
  OpenPart(1000);
  ASSERT_TRUE(Click(Path("Option1")).ok);
  fs::remove(SaveFilePath());
  // A directory in place of the save file makes the write fail. The purchase must then leave
  // money, flag and stored index as they were.
  fs::create_directory(SaveFilePath());
  ASSERT_TRUE(Click(Path("Buy")).ok);
  EXPECT_EQ(Money(), 1000);
  EXPECT_FALSE(OwnedInMemory(1));
  EXPECT_EQ(StoredIndex(), 0);
  fs::remove(SaveFilePath());
}

TEST_P(OptionWindowTest, AFreeOptionShowsZeroAndIsOwnedWithoutAPurchaseSound) {
  // The stock option not owned, another one applied.
  OpenPart(1000);
  // Flag and index are changed while the window is closed, so that the next opening reads them.
  ASSERT_TRUE(Click(Path("Close")).ok);
  (game::SaveSystem::Instance()->TuningData.CarsTuningData.at("Cobalt").*GetParam().flags)[0] = false;
  storage().Prefs().SetInt(game::GlobalGameConstants::CarKey("Cobalt", GetParam().suffix), 1);
  Open(GetParam().category);
  EXPECT_EQ(Text(Path("Option0/Price")), "0$");
  EXPECT_EQ(Text(Path("Option1/Price")), "") << "the applied option shows no price";
  ASSERT_TRUE(Click(Path("Option0")).ok);
  // Counted after the preview press, so only a sound from Buy itself could raise the number.
  const std::size_t purchases = engine::AudioLog::Of(world()).Count("Sounds/Buy");
  ASSERT_TRUE(Click(Path("Buy")).ok);
  EXPECT_TRUE(OwnedInMemory(0));
  EXPECT_EQ(Money(), 1000);
  EXPECT_EQ(engine::AudioLog::Of(world()).Count("Sounds/Buy"), purchases);
}

INSTANTIATE_TEST_SUITE_P(Parts, OptionWindowTest, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<OptionPart>& param) {
                           // Named after the window because a test name may hold no slash, which
                           // the category "Wheels/Model" has.
                           return std::string(param.param.window);
                         });


TEST_F(TuningTest, TheCurrentHornPlaysAgainAndTheCurrentSpoilerDoesNothing) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EnterTuning();
  Open("Horns");
  // Option 0 is already the current horn. Any new entry counts here, since the test asks only
  // whether something plays.
  const std::size_t played = engine::AudioLog::Of(world()).Entries().size();
  ASSERT_TRUE(Click(std::string(kWindows) + "HornsWindow/Option0").ok);
  EXPECT_GT(engine::AudioLog::Of(world()).Entries().size(), played);
  Open("Spoilers");
  ASSERT_TRUE(Click(std::string(kWindows) + "SpoilersWindow/Option0").ok);
  // Neither button appears, since the option is both owned and fitted.
  EXPECT_FALSE(Shown(std::string(kWindows) + "SpoilersWindow/Take"));
  EXPECT_FALSE(Shown(std::string(kWindows) + "SpoilersWindow/Buy"));
}

TEST_F(TuningTest, ARefusedWheelModelKeepsItsPreviewUntilTheWindowHides) {
  Seed(100, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EnterTuning();
  Open("Wheels/Model");
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelModelWindow/Option2").ok);
  // The 100 in hand do not cover the price, so nothing is paid, but the refusal must not take the
  // preview off the car.
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelModelWindow/Buy").ok);
  EXPECT_EQ(ShownWheelForm(Car()), 2);
  EXPECT_EQ(Money(), 100);
  ASSERT_TRUE(Click(std::string(kWindows) + "WheelModelWindow/Close").ok);
  EXPECT_EQ(ShownWheelForm(Car()), 0);
}

TEST_F(TuningTest, TheSheriffOffersAllFiveOfItsExtraLights) {
  // Greying follows the selected car, which keeps the Sheriff's extra lights open here.
  Seed(1000, {"Cobalt", "Sheriff"}, "Cobalt");
  EnterGarage();
  // Stepping changes the car on show, while Cobalt stays the selected one.
  StepTo("Sheriff");
  EnterTuning();
  Open("ExtraLights");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shown(std::string(kWindows) + "ExtraLightsWindow/Option" + std::to_string(i))) << i;
  // The options run from 0 to 4, with 0 as no extra light, so option 5 is the first that must stay
  // hidden.
  EXPECT_FALSE(Shown(std::string(kWindows) + "ExtraLightsWindow/Option5"));
}

}  // namespace
