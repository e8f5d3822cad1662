#include "game/core/iap_system.h"

#include <exception>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/ads_system.h"
#include "game/core/analytic_system.h"
#include "game/core/global_game_constants.h"
#include "game/core/sound_system.h"
#include "engine/core/log.h"
#include "engine/core/saturating_add.h"
#include "game/garage/money_ui.h"
#include "game/garage/shop_money_panel.h"
#include "game/online/world/soft_currency_generator.h"
#include "services/storage/storage.h"

namespace game {
namespace {

const std::string kSaveKey(GlobalGameConstants::IAPName);

}  // namespace

int IAPSystem::GetActualPrice(float price) {
  if (!(price > 0.f)) return 0;  // also NaN
  // Beyond this the cast would be undefined; such a price must still never be affordable.
  if (price >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(price);
}

bool IAPSystem::IsEnoughMoney(int price) const { return price >= 0 && _data.Money >= price; }

bool IAPSystem::Spend(int price) {
  if (price < 0 || price > _data.Money) return false;
  if (!StoreMoney(_data.Money - price)) {
    engine::LogWarning(fmt::format("[IAPSystem] {0} money not spent: the wallet could not be saved", price));
    return false;
  }
  if (price > 0) {
    if (SoundSystem* sound = SoundSystem::Instance()) sound->TryToBuy();
  }
  return true;
}

bool IAPSystem::Earn(int amount) {
  if (amount < 0) {
    engine::LogWarning(
        fmt::format("[Anti-Cheat] Попытка добавить отрицательное количество денег: {0}. Игнорируем.", amount));
    return false;
  }
  int total = engine::SaturatingAdd(_data.Money, amount);
  if (total > MAX_MONEY) {
    engine::LogWarning(
        fmt::format("[Anti-Cheat] Попытка превысить максимальное количество денег. Ограничиваем до {0}.", MAX_MONEY));
    total = MAX_MONEY;
  }
  if (!StoreMoney(total)) {
    engine::LogWarning(fmt::format("[IAPSystem] {0} money not earned: the wallet could not be saved", amount));
    return false;
  }
  return true;
}

bool IAPSystem::StoreMoney(int total) {
  // What the disk does not hold did not happen: a reward paid again later must not count twice,
  // and a purchase must not come back free at the next start.
  const int before = _data.Money;
  _data.Money = total;
  if (!Save()) {
    _data.Money = before;
    return false;
  }
  OnUpdateMoney.Raise(_data.Money);
  if (AnalyticSystem* analytics = GetWorld().FindObjectOfType<AnalyticSystem>()) {
    if (total > before) analytics->OnEarnMoney(static_cast<float>(total - before));
    if (total < before) analytics->OnSpendMoney(static_cast<float>(before - total));
  }
  return true;
}

void IAPSystem::EnableRemoveAds() {
  _data.RemoveAds = true;
  Save();
  if (AdsSystem* ads = AdsSystem::Instance()) ads->RemoveAds();
}

void IAPSystem::Load() {
  services::SaveFile& save = services::Storage::Current().Save();
  if (const std::optional<nlohmann::json> stored = save.LoadRaw(kSaveKey)) {
    try {
      _data = stored->get<IAPData>();
    } catch (const std::exception& error) {
      // The load stops here and the record in memory stays in use. The stored one is kept beside
      // the save file before the next save replaces it, so the player's money can be recovered.
      const auto kept = save.KeepAsideRecord(kSaveKey);
      engine::LogError(fmt::format("[IAPSystem] The wallet record cannot be read ({}); {}; the wallet starts from {}",
                                   error.what(), kept ? "kept aside as " + kept->string() : "it could not be kept aside",
                                   _data.Money));
      return;
    }
  }
  ValidateAndFixMoney();
  engine::LogInfo(fmt::format("Money loaded: {0}", _data.Money));
  OnUpdateMoney.Raise(_data.Money);
}

bool IAPSystem::Save() { return services::Storage::Current().Save().Save(kSaveKey, _data); }

void IAPSystem::ValidateAndFixMoney() {
  if (_data.Money >= 0 && _data.Money <= MAX_MONEY) return;
  _data.Money = _data.Money < 0 ? 0 : MAX_MONEY;
  Save();
}

void IAPSystem::OnEnable() {
  SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Add(this, &IAPSystem::EarnReward);
  MoneyUI::OnAddRewardedMoney.Add(this, &IAPSystem::EarnReward);
  ShopMoneyPanel::OnAddRewardedMoney.Add(this, &IAPSystem::EarnReward);
}

void IAPSystem::OnDisable() {
  SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Remove(this, &IAPSystem::EarnReward);
  MoneyUI::OnAddRewardedMoney.Remove(this, &IAPSystem::EarnReward);
  ShopMoneyPanel::OnAddRewardedMoney.Remove(this, &IAPSystem::EarnReward);
}

void IAPSystem::OnStart() { Load(); }

// Event handlers return nothing; Earn logs its own refusals.
void IAPSystem::EarnReward(int amount) { Earn(amount); }

}  // namespace game
