#include "game/core/local_cars_data_storage.h"

#include <exception>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "engine/core/log.h"
#include "engine/tween/value_tweens.h"
#include "services/storage/storage.h"

namespace game {

namespace {
services::SaveFile& File() { return services::Storage::Current().Save(); }
}  // namespace

void LocalCarsDataStorage::AfterInit() {
  SingletonBehaviour::AfterInit();
  Load();
}

void LocalCarsDataStorage::OnEnable() {
  // Tied to this component so that it never outlives it.
  engine::tween::DelayedCall(ReloadDelay, [this] { Load(); }, true).SetTarget(*this);
}

bool LocalCarsDataStorage::BuyCar(const std::string& carName) {
  _cars.cars.push_back(PurchasedCar{carName, {}});
  const bool saved = Save();
  if (carName != GlobalGameConstants::CobaltName) OnBuyCar.Raise();
  // These two come with an extra light chosen for them.
  if (carName == "Sheriff") {
    PlayerPrefsManager::SaveInt(GlobalGameConstants::CarKey(carName, GlobalGameConstants::FlashlightIndex), 4);
  } else if (carName == "Sprinter Tow") {
    PlayerPrefsManager::SaveInt(GlobalGameConstants::CarKey(carName, GlobalGameConstants::FlashlightIndex), 2);
  }
  return saved;
}

void LocalCarsDataStorage::TakeBackCar(const std::string& carName) {
  if (_cars.cars.empty() || _cars.cars.back().carName != carName) return;
  _cars.cars.pop_back();
  Save();
}

bool LocalCarsDataStorage::Save() {
  _lastSaveFailed = !File().Save(std::string(CarsKey), _cars);
  return !_lastSaveFailed;
}

void LocalCarsDataStorage::Load() {
  if (_lastSaveFailed) {
    // Reading the file now would drop the cars bought since the last save that made it.
    engine::LogWarning("[LocalCarsDataStorage] cars not reloaded: the last save failed, the cars in memory are kept");
    return;
  }
  services::SaveFile& file = File();
  const std::optional<nlohmann::json> stored = file.LoadRaw(std::string(CarsKey));
  if (!stored) {
    _cars = CarsData{};
    return;
  }
  try {
    _cars = stored->get<CarsData>();
  } catch (const std::exception& error) {
    engine::LogWarning(
        fmt::format("[LocalCarsDataStorage] cars could not be read, the owned cars stay as they were: {}", error.what()));
    const std::string text = stored->dump();
    if (_keptAside == text) return;
    // The next purchase writes over the stored record; the player's cars stay recoverable.
    if (const auto kept = file.KeepAsideRecord(std::string(CarsKey))) {
      _keptAside = text;
      engine::LogWarning(fmt::format("[LocalCarsDataStorage] The stored cars are kept as {}", kept->string()));
    }
  }
}

}  // namespace game
