/*
 * Sells a car's upgrades level by level and draws how far each has come. A show or a purchase
 * leads to UpdateTechData, which rereads the save entry, so bars and prices follow the stored data
 * rather than a copy kept here. Entry i of _upgradeButtons and entry i of upgrades_ are the same
 * upgrade, and a button's listener passes that index on. A purchase raises the level, saves, then
 * charges, and takes the level back if either step fails.
 */
#include "game/garage/upgrade_tuning_window.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/car_tuning_data.h"
#include "game/core/iap_system.h"
#include "game/core/save_system.h"
#include "game/garage/money_text.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tech_so.h"

namespace game {

namespace {
constexpr double kFillSeconds = 0.5;
}

void UpgradeTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  for (std::size_t i = 0; i < _upgradeButtons.size(); ++i) {
    if (!_upgradeButtons[i].Button) continue;
    const engine::Ref<UpgradeTuningWindow> self(*this);
    const int number = static_cast<int>(i);
    _upgradeButtons[i].Button->onClick.AddListener([self, number] {
      if (self) self->OnBuyButtonClick(number);
    });
  }
}

void UpgradeTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  for (const TuningOptionButtonWithFiller& upgrade : _upgradeButtons) {
    // The listeners are lambdas with no handle kept, so they are cleared as a whole; left in
    // place, each enabling would add another and one click would buy more than once.
    if (upgrade.Button) upgrade.Button->onClick.RemoveAllListeners();
  }
}

// Looks the car up by name on each call and never creates an entry; null means no save system, no
// car manager or no entry under that name.
CarTuningData* UpgradeTuningWindow::Entry() const {
  SaveSystem* save = SaveSystem::Instance();
  if (save == nullptr || !_carManager) return nullptr;
  auto& cars = save->TuningData.CarsTuningData;
  const auto found = cars.find(_carManager->CarData.name);
  return found != cars.end() ? &found->second : nullptr;
}

std::optional<int> UpgradeTuningWindow::NextPrice(std::size_t upgrade) const {
  const CarTuningData* entry = Entry();
  const CarTechSO* tech = _carManager ? _carManager->TechConfig() : nullptr;
  if (entry == nullptr || tech == nullptr || upgrade >= upgrades_.size()) return std::nullopt;
  const Upgrade& kind = upgrades_[upgrade];
  const int level = entry->*kind.level;
  const std::vector<float>& prices = kind.prices(*tech);
  // Level 2 pays prices[2] to reach 3; with a highest of 3, level 3 gives no price, and neither
  // does a level past the end of the list.
  if (level < 0 || level >= kind.highest || level >= static_cast<int>(prices.size())) return std::nullopt;
  return IAPSystem::GetActualPrice(prices[static_cast<std::size_t>(level)]);
}

void UpgradeTuningWindow::Show() {
  if (!ShowBase()) return;
  if (!HasCar()) {
    Hide();
    return;
  }
  UpdateTechData();
}

void UpgradeTuningWindow::UpdateTechData() {
  const CarTuningData* entry = Entry();
  if (entry == nullptr) return;
  // Old fills stop first, or one from an earlier refresh could go on pulling the bar to its
  // outdated level.
  for (const TuningOptionButtonWithFiller& upgrade : _upgradeButtons) {
    if (upgrade.Filler) engine::tween::Tweens::Current().Kill(*upgrade.Filler);
  }
  for (std::size_t i = 0; i < _upgradeButtons.size() && i < upgrades_.size(); ++i) {
    const TuningOptionButtonWithFiller& upgrade = _upgradeButtons[i];
    const Upgrade& kind = upgrades_[i];
    // A stored level out of range must not over- or underfill the bar: 5 of 4 draws as 4 / 4 = 1,
    // while 1 of 4 draws as 0.25.
    const int level = std::clamp(entry->*kind.level, 0, kind.highest);
    if (upgrade.Filler) {
      engine::tween::FillTo(*upgrade.Filler, static_cast<float>(level) / static_cast<float>(kind.highest), kFillSeconds);
    }
    const std::optional<int> price = NextPrice(i);
    // Bought out, or no price for the next level: nothing to sell.
    if (upgrade.Button) upgrade.Button->GetObject().SetActive(price.has_value());
    if (price && upgrade.OptionPriceText) upgrade.OptionPriceText->SetText(MoneyText(*price));
  }
}

void UpgradeTuningWindow::OnBuyButtonClick(int buttonNumber) {
  if (buttonNumber < 0 || buttonNumber >= static_cast<int>(upgrades_.size())) return;
  const auto upgrade = static_cast<std::size_t>(buttonNumber);
  // A price also proves that Entry() is not null, which the dereference below relies on.
  const std::optional<int> price = NextPrice(upgrade);
  if (!price) return;
  IAPSystem* wallet = IAPSystem::Instance();
  SaveSystem* save = SaveSystem::Instance();
  if (wallet == nullptr || !wallet->IsEnoughMoney(*price)) {
    notEnoughMoney_.Raise();
    return;
  }
  // The level on disk first, then the charge: a level the save file never took is never paid for.
  int& level = Entry()->*upgrades_[upgrade].level;
  const int before = level;
  level = before + 1;
  if (save == nullptr || !save->Save()) {
    level = before;
    engine::LogError(std::string(tag_) + " The level could not be stored; nothing was charged");
  } else if (!wallet->Spend(*price)) {
    // The higher level has already been saved, so the old one must be written again once it is put
    // back.
    level = before;
    save->Save();
    engine::LogError(std::string(tag_) + " The level could not be charged; it is not bought");
  }
  UpdateTechData();
}

}  // namespace game
