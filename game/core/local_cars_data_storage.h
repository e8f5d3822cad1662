#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/core/cars_data.h"
#include "game/core/singleton_behaviour.h"
#include "engine/core/static_event.h"

namespace game {

// The cars the player owns, kept in the save file under "cars".
class LocalCarsDataStorage : public SingletonBehaviour<LocalCarsDataStorage> {
 public:
  static constexpr std::string_view CarsKey = "cars";
  // Real seconds from every enable to the second load.
  static constexpr double ReloadDelay = 0.3;

  // A car other than the default one was added to the owned cars.
  static inline const engine::StaticEvent<> OnBuyCar;

  [[nodiscard]] const CarsData& Cars() const { return _cars; }
  // Adds the car and saves. Owning it already is the caller's test: a second call adds it again.
  // False when the owned cars could not be written; the car stays in memory for a later save.
  bool BuyCar(const std::string& carName);
  // Undoes the last BuyCar of this car, for a purchase that could not be completed.
  void TakeBackCar(const std::string& carName);
  // The stored record replaces the live one (an empty list when there is none). One that cannot
  // be read leaves the live record as it is and is kept aside beside the save file.
  void Load();
  // False when the file could not be written (the save file logs why); until a later save
  // succeeds, Load keeps the list in memory.
  bool Save();

 protected:
  void AfterInit() override;
  void OnEnable() override;

 private:
  CarsData _cars;
  bool _lastSaveFailed = false;
  // The text of the unreadable record already kept aside, so that reloading it does not copy it again.
  std::optional<std::string> _keptAside;
};

}  // namespace game
