/*
 * Gives the garage tests their common steps: seed the storage, enter "Main" as a registered
 * player, click by path and read back what is shown. GarageTest covers the carousel, and
 * TuningTest builds on it for the tuning windows. The order is Seed, then EnterGarage, then
 * stepping or EnterTuning, because the app reads the seeded records when it starts. Helpers with
 * ASSERT checks end only themselves on failure; the calling test runs on.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/audio_log.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/iap_system.h"
#include "game/core/local_cars_data_storage.h"
#include "game/garage/car_selector_manager.h"
#include "game/vehicle/car_manager.h"
#include "support/game_fixture.h"

namespace testing_support {

// A registered player in the garage of "Main".
class GarageTest : public GameTest {
 protected:
  // The wallet and the owned cars as stored before the app starts; "selectedCar" when not empty.
  void Seed(int money, const std::vector<std::string>& owned, const std::string& selected) {
    // Written straight to the storage, without the wallet or the car list, so it works before
    // either exists.
    ASSERT_TRUE(storage().Save().Save("iap", nlohmann::json{{"Money", money}, {"RemoveAds", false}}));
    nlohmann::json cars = nlohmann::json::array();
    for (const std::string& car : owned) cars.push_back({{"carName", car}});
    ASSERT_TRUE(storage().Save().Save("cars", nlohmann::json{{"cars", cars}}));
    // With an empty name the preference is left alone, which is not the same as storing an empty
    // one.
    if (!selected.empty()) storage().Prefs().SetString("selectedCar", selected);
  }

  void EnterGarage() {
    // Registration comes before Boot so that the start already finds a player and can go on to
    // "Main".
    RegisterPlayer();
    Boot();
    WaitForGarage();
  }
  void WaitForGarage() {
    WaitForMain();
    Frames(2);
  }

  engine::ui::UiResult Click(const std::string& path) {
    // The driver gets the fixture's own clock, so its waiting advances the simulated time.
    engine::ui::UiDriver driver(world(), [this](double seconds) { Seconds(seconds); });
    const engine::ui::UiResult result = driver.Click(path);
    Frames();
    return result;
  }
  [[nodiscard]] bool Shown(const std::string& path) const {
    const engine::Object* object = world_ref().Find(path);
    // A path that finds nothing counts as not shown, just like an object hidden by itself or by a
    // parent.
    return object != nullptr && object->ActiveInHierarchy();
  }
  [[nodiscard]] std::string Text(const std::string& path) const {
    const engine::Object* object = world_ref().Find(path);
    const auto* label = object != nullptr ? object->GetComponent<engine::ui::TextLabel>() : nullptr;
    return label != nullptr ? label->Text() : "<none>";
  }

  game::CarSelectorManager& Selector() { return *world().FindObjectOfType<game::CarSelectorManager>(); }
  // The catalogue name of the active player vehicle.
  [[nodiscard]] std::string CarOnShow() const {
    // The name is empty when there is no active vehicle or it has no CarManager, so StepTo treats
    // that as not there yet.
    auto* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle(world_ref());
    const auto* car = vehicle != nullptr ? vehicle->GetObject().GetComponent<game::CarManager>() : nullptr;
    return car != nullptr ? car->CarData.name : "";
  }
  [[nodiscard]] int Money() const { return game::IAPSystem::Instance()->Money(); }
  [[nodiscard]] std::vector<std::string> Owned() const {
    std::vector<std::string> names;
    for (const auto& car : game::LocalCarsDataStorage::Instance()->Cars().cars) names.push_back(car.carName);
    return names;
  }
  [[nodiscard]] std::size_t Clicks() const { return engine::AudioLog::Of(world_ref()).Count("Sounds/Click"); }

  // Steps the carousel to the car of this catalogue name.
  void StepTo(const std::string& name) {
    // Moves forward only, so the car must be at or after the one on show. The last index is 50, so
    // 60 tries cover the whole carousel, and the bound ends the search for a name that never
    // comes.
    for (int i = 0; i < 60 && CarOnShow() != name; ++i) {
      ASSERT_TRUE(Click("GarageCanvas/CarPanel/Next").ok) << "no " << name;
    }
    ASSERT_EQ(CarOnShow(), name);
  }

 private:
  // Lets the const helpers above reach world(); they use it for lookups only.
  engine::World& world_ref() const { return const_cast<GarageTest*>(this)->world(); }
};

}  // namespace testing_support

namespace testing_support {

inline constexpr const char* kTuning = "GarageCanvas/Tuning/";
inline constexpr const char* kWindows = "GarageCanvas/Tuning/Windows/";

// In the garage with tuning mode on.
class TuningTest : public GarageTest {
 protected:
  void EnterTuning() {
    ASSERT_TRUE(Click(std::string(kTuning) + "Enter").ok);
    Seconds(0.3);
  }
  // Opens a category of the bar ("Spoilers") or of the wheel bar ("Wheels/Model").
  void Open(const std::string& category) {
    // "Spoilers" takes one click on the category bar. "Wheels/Model" is split at the slash:
    // "Wheels" is clicked first to open its window, then "Model" inside it.
    const std::size_t slash = category.find('/');
    if (slash == std::string::npos) {
      ASSERT_TRUE(Click(std::string(kTuning) + "Categories/" + category).ok) << category;
    } else {
      ASSERT_TRUE(Click(std::string(kTuning) + "Categories/" + category.substr(0, slash)).ok);
      Seconds(0.3);
      ASSERT_TRUE(Click(std::string(kWindows) + "WheelsWindow/" + category.substr(slash + 1)).ok) << category;
    }
    Seconds(0.3);
  }
  game::CarManager& Car() {
    auto* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle(world());
    return *vehicle->GetObject().GetComponent<game::CarManager>();
  }
  [[nodiscard]] bool WindowShown(const std::string& window) const {
    const engine::Object* object = const_cast<TuningTest*>(this)->world().Find(std::string(kWindows) + window);
    const auto* group = object != nullptr ? object->GetComponent<engine::ui::PanelGroup>() : nullptr;
    // Judged by opacity and not by the active flag, so a window still fading counts as shown until
    // its alpha reaches 0.
    return group != nullptr && group->Alpha() > 0.F;
  }
};

}  // namespace testing_support
