#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Object;
}
namespace engine::ui {
class TextLabel;
}

namespace game {

class CarManager;

// One carousel entry.
struct Cars {
  engine::Ref<engine::Object> car;
  // Set in the scene, not read.
  bool isPurchased = false;
};

// The garage's car carousel: shows one car at a time, sells it, locks it behind its key, stores
// the selection. States of the car on show: selected (badge), select (owned or premium or unlocked),
// buy (for sale), locked (key, quest or experience button). Steps and purchases move between them.
class CarSelectorManager : public engine::Component {
 public:
  struct ParamsForReport {
    std::string carName;
  };

  // Once per garage scene, at its first frame.
  static inline const engine::StaticEvent<> OnEnterMainScene;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
  // The car on show is for sale or locked.
  static inline const engine::StaticEvent<> OnShowNotBuyedCar;
  // The car on show is usable.
  static inline const engine::StaticEvent<> OnShowBuyedCar;
  static inline const engine::StaticEvent<bool> OnChangePreviousCarButtonState;
  static inline const engine::StaticEvent<bool> OnChangeNextCarButtonState;

  std::vector<Cars> _cars;
  engine::Ref<engine::ui::TextLabel> _currentCarName;
  engine::Ref<engine::Object> _selectButton;
  engine::Ref<engine::Object> _selectedButton;
  engine::Ref<engine::Object> _buyButton;
  engine::Ref<engine::Object> _buyButtonKey;
  engine::Ref<engine::Object> _buyButtonQuest;
  engine::Ref<engine::Object> _buyButtonXP;
  engine::Ref<engine::ui::TextLabel> _buyButtonPriceText;
  engine::Color _notEnoughMoneyColor{1, 0.3F, 0.3F, 1};
  engine::Color _enoughMoneyColor{1, 1, 1, 1};
  int _selectedInex = 0;
  int _currentIndex = 0;

  void SetNextCar();
  void SetPreviousCar();
  // One car along the carousel, -1 or 1; nothing past either end.
  void StepCar(int step);
  void SelectCar();
  // False when nothing was bought: owned already, too little money, or the purchase not stored.
  bool BuyCar();
  void OpenShop();

  [[nodiscard]] bool PurchasedCarFinder(const std::string& name) const;
  void SetSelectedCarState();
  void SetUnselectedCarState();
  void SetBuyState();
  void ResetBuyButtons();
  void UpdateArrowButtons();
  void CheckUnlockKeyForCurrentCar();
  void CheckUnlockQuestForCurrentCar();
  void CheckUnlockXPForCurrentCar();
  void OnUpdateMoney(int value);

  static void SendToProductAnalytics(const std::string& carName);

  // The car manager of an entry, none when the entry or its car is missing.
  [[nodiscard]] CarManager* CarAt(int index) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  // Puts the entry on show: the active player vehicle first, so its look routine acts on it.
  void ShowCar(int index);
  [[nodiscard]] int PriceOfCurrentCar() const;
  void ShowLockButton(bool locked, const engine::Ref<engine::Object>& button);
  [[nodiscard]] int Count() const { return static_cast<int>(_cars.size()); }

  bool _buyShown = false;
};

void to_json(nlohmann::json& out, const CarSelectorManager::ParamsForReport& params);

}  // namespace game
