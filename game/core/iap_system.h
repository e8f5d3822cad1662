#pragma once

#include "game/core/iap_data.h"
#include "game/core/singleton_behaviour.h"
#include "engine/core/static_event.h"

namespace game {

// The money wallet. Every reward, purchase and shown price goes through it; money stays within
// 0..MAX_MONEY and the record is saved after every change.
class IAPSystem : public SingletonBehaviour<IAPSystem> {
 public:
  static constexpr int MAX_MONEY = 200000;

  // The money after the wallet loads and after every change.
  static inline const engine::StaticEvent<int> OnUpdateMoney;

  // Money for one watched rewarded video; set with the scene.
  int _moneyRVAmount = 0;

  [[nodiscard]] int Money() const { return _data.Money; }
  [[nodiscard]] bool RemoveAds() const { return _data.RemoveAds; }
  [[nodiscard]] int MoneyRV() const { return _moneyRVAmount; }

  // The price to show and charge: a positive price truncated toward zero, anything else 0. A
  // price beyond int becomes the largest int, which no wallet can pay.
  [[nodiscard]] static int GetActualPrice(float price);
  // False for a negative price too, so that a purchase Spend would refuse never looks affordable.
  [[nodiscard]] bool IsEnoughMoney(int price) const;
  // Takes the price once the new total is on disk; a negative price, more than the money or a
  // wallet that cannot be saved (logged) changes nothing and returns false.
  bool Spend(int price);
  // Adds the amount, capped at MAX_MONEY, and saves. True once the new total is on disk; a
  // negative amount is refused with a warning, and an amount the wallet cannot save is not added
  // (also logged), both returning false.
  bool Earn(int amount);
  // Saved at once: a bought removal must survive a killed process.
  void EnableRemoveAds();

  // A record that cannot be read is kept aside and stops the load: the record in memory stays.
  void Load();
  // False when the record could not be written (the save file logs why).
  bool Save();
  // Brings a loaded money value into 0..MAX_MONEY and saves only when it had to.
  void ValidateAndFixMoney();

 protected:
  void AfterInit() override {}
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  // Earn for the reward events.
  void EarnReward(int amount);
  // The wallet at total once that is on disk, announced; else unchanged and false.
  bool StoreMoney(int total);

  IAPData _data;
};

}  // namespace game
