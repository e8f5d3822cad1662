/*
 * Checks how scenes are built from their JSON values, both good and bad. A test first changes its
 * private copy of the scene files through data_, then calls Open, which boots the game and loads
 * the offline city, so a change made after Open would come too late for that load. The tests then
 * read placed objects and log lines: an unreadable or missing placement leaves that one thing out,
 * an unreadable or missing setting keeps its default, and each is logged once by scene and key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/render/top_view.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/modes/offline_mode_manager.h"
#include "game/online/world/day_night.h"
#include "game/online/world/key_manager.h"
#include "game/online/world/moving_wall.h"
#include "game/online/world/soft_currency_generator.h"
#include "scenes/city_builder.h"
#include "scenes/offline_mode_scene.h"
#include "support/game_fixture.h"

namespace {

// The shipped game data with scene values of the test's own: the other folders are linked, the
// scene files copied so that a test can change them.
class SceneValuesOverride {
 public:
  SceneValuesOverride() {
    const std::filesystem::path shipped = engine::GameDataDir();
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      if (entry.path().filename() != "scenes") std::filesystem::create_symlink(entry.path(), dir_.Path() / entry.path().filename());
    }
    // Copied, not linked: Change rewrites these files in place, and through a link it would
    // rewrite the shipped ones.
    std::filesystem::copy(shipped / "scenes", dir_.Path() / "scenes");
    // Kept as a string of its own, since the pointer from getenv may not survive the setenv below.
    // If the variable was not set, previous_ stays without a value and the destructor unsets it.
    if (const char* current = std::getenv("KESTRIN_GAME_DATA")) previous_ = current;
    setenv("KESTRIN_GAME_DATA", dir_.Path().c_str(), 1);
  }
  SceneValuesOverride(const SceneValuesOverride&) = delete;
  SceneValuesOverride& operator=(const SceneValuesOverride&) = delete;
  ~SceneValuesOverride() {
    if (previous_) {
      setenv("KESTRIN_GAME_DATA", previous_->c_str(), 1);
    } else {
      unsetenv("KESTRIN_GAME_DATA");
    }
  }

  // Sets (or with a null value removes) keys of one scene's values.
  void Change(const std::string& scene, const nlohmann::json& changes) const {
    const std::filesystem::path file = dir_.Path() / "scenes" / (scene + ".json");
    // The temporary stream closes at the end of this statement, so the file is free to be
    // rewritten below.
    nlohmann::json values = nlohmann::json::parse(std::ifstream(file));
    // Keys are flat: "avenue.key1" is one member name with a dot in it, not a path into nested
    // objects.
    for (const auto& [key, value] : changes.items()) {
      if (value.is_null()) {
        values.erase(key);
      } else {
        values[key] = value;
      }
    }
    std::ofstream(file) << values.dump();
  }

 private:
  testing_support::TempDir dir_;
  std::optional<std::string> previous_;
};

class CityValuesTest : public testing_support::GameTest {
 protected:
  void Open() {
    Boot();
    Load(scenes::kOfflineMode);
    Frames(2);
  }
  // Distances in the values count from the spawn line, so its z is taken off the world position:
  // the trap set to 360 stands at kCitySpawnLineZ + 360.
  float AlongAvenue(const char* path) { return world().FindByPath(path, true)->GetTransform().Position().z - scenes::kCitySpawnLineZ; }

  SceneValuesOverride data_;
};

TEST_F(CityValuesTest, TheCityStandsWhereItsValuesSayAndWhatCannotBeReadIsNamedAndLeftOut) {
  data_.Change("City", {{"avenue.speedTrap", 360},
                        {"avenue.money", {30, "far", 60}},
                        {"avenue.key1", nullptr},
                        {"streets.key2", {1, 2}},
                        {"streets.cones", 5},
                        {"streets.movingWall.riseHeight", "low"},
                        {"DayNight.intenseMoonLight", 40}});
  Open();

  EXPECT_FLOAT_EQ(AlongAvenue("City-Maker/SpeedCheck"), 360);
  const auto* money = world().FindObjectOfType<game::SoftCurrencyGenerator>();
  ASSERT_EQ(money->_spawnPoints.size(), 2U) << "the bad entry is left out";
  // Objects are numbered by what was placed, the log by place in the list: of 30, "far", 60 the
  // last becomes Avenue 1, while the error names money[1].
  EXPECT_FLOAT_EQ(AlongAvenue("City-Maker/SoftCurrencyPoints/Avenue 1"), 60);
  EXPECT_FLOAT_EQ(world().FindObjectOfType<game::DayNight>()->intenseMoonLight, 40);

  const auto* keys = world().FindObjectOfType<game::KeyManager>();
  EXPECT_FALSE(keys->key1);
  EXPECT_FALSE(keys->key2);
  EXPECT_TRUE(keys->key3) << "the rest of the city stands";
  // A value that is not a list gives no cones at all, so even the first is absent.
  EXPECT_EQ(world().FindByPath("City-Maker/Props/Cone 0", true), nullptr);
  EXPECT_FLOAT_EQ(world().FindObjectOfType<game::MovingWall>()->riseHeight, -0.07F) << "the wall's own";
  for (const char* error : {"[Scene] City.avenue.money[1] cannot be read; it is not placed",
                            "[Scene] City.avenue.key1 is missing; it is not placed",
                            "[Scene] City.streets.key2 cannot be read; it is not placed",
                            "[Scene] City.streets.cones is not a list; the scene has none",
                            "[Scene] City.streets.movingWall.riseHeight cannot be read; the default stays"}) {
    EXPECT_EQ(LogCount(error), 1U) << error;
  }
}

TEST_F(CityValuesTest, TheOfflineCitysOwnValuesAndTheMinimapsFallBackTheSameWay) {
  data_.Change("OfflineMode", {{"_spawnPoints", {{{"position", {5, 0.6, -320}}}, {{"position", "here"}}}},
                               {"_softCurrencyMaxSpawnedPoints", 3}});
  data_.Change("MiniMap", {{"height", 90}, {"across", nullptr}});
  Open();

  const auto& manager = *world().FindObjectOfType<game::OfflineModeManager>();
  ASSERT_EQ(manager._spawnPoints.size(), 1U);
  ASSERT_NE(engine::vehicle::VehicleManager::ActivePlayerVehicle(), nullptr);
  // Only the first point could be read, so the car must stand at its x of 5.
  EXPECT_NEAR(engine::vehicle::VehicleManager::ActivePlayerVehicle()->GetTransform().Position().x, 5, 0.1);
  EXPECT_EQ(world().FindObjectOfType<game::SoftCurrencyGenerator>()->_softCurrencyMaxSpawnedPoints, 3);
  EXPECT_FLOAT_EQ(world().Find("MiniMap")->GetTransform().Position().y, 90);
  EXPECT_FLOAT_EQ(world().Find("MiniMap")->GetComponent<engine::render::TopView>()->OrthographicSize(), 5)
      << "the view's own";
  EXPECT_EQ(LogCount("[Scene] OfflineMode._spawnPoints[1] cannot be read; it is not placed"), 1U);
  EXPECT_EQ(LogCount("[Scene] MiniMap.across is missing; the default stays"), 1U);
}

}  // namespace
