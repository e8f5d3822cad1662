#pragma once

#include "game/core/ads_placement_types.h"
#include "engine/core/component.h"

namespace game {

// Event analytics and the player's total play time: counted in steps of 10 s of game time while
// this lives, kept across runs in the preferences, with one design event the first time the total
// passes each milestone. It also counts the money earned and spent, the sessions and notices a
// new app version. No call carries the player's name, account or any key.
class AnalyticSystem : public engine::Component {
 public:
  static constexpr const char* OverallPlaytimeKey = "OverallPlaytime";
  static constexpr const char* LastVersionKey = "LastVersion";
  static constexpr const char* SessionCountKey = "SessionCount";
  static constexpr const char* OverallMoneySpend = "Spend";
  static constexpr const char* OverallMoneyEarned = "Earned";
  static constexpr const char* Playtime_10_EventKey = "Playtime_10_min";
  static constexpr const char* Playtime_10_Event = "Playtime:10_min";
  static constexpr const char* Playtime_30_EventKey = "Playtime_30_min";
  static constexpr const char* Playtime_30_Event = "Playtime:30_min";
  static constexpr const char* Playtime_60_EventKey = "Playtime_60_min";
  static constexpr const char* Playtime_60_Event = "Playtime:60_min";
  static constexpr const char* Playtime_120_EventKey = "Playtime_120_min";
  static constexpr const char* Playtime_120_Event = "Playtime:120_min";
  static constexpr const char* Playtime_180_EventKey = "Playtime_180_min";
  static constexpr const char* Playtime_180_Event = "Playtime:180_min";
  static constexpr const char* Playtime_240_EventKey = "Playtime_240_min";
  static constexpr const char* Playtime_240_Event = "Playtime:240_min";
  static constexpr const char* Playtime_300_EventKey = "Playtime_300_min";
  static constexpr const char* Playtime_300_Event = "Playtime:300_min";
  static constexpr const char* Playtime_360_EventKey = "Playtime_360_min";
  static constexpr const char* Playtime_360_Event = "Playtime:360_min";
  static constexpr int UpdateTimer = 10;

  [[nodiscard]] int Playtime() const { return _currentPlaytime; }

  void InitializeEventAnalytics();
  void UpdatePlaytime();
  // Resource events; the wallet reports every change.
  void OnEarnMoney(float money);
  void OnSpendMoney(float price);
  // Ad events, on the ad system's static events.
  void OnShowInterstitial(InterstitialPlacementTypes type);
  void OnShowRewarded(RewardedPlacementTypes type);
  void OnShowBanner(BannerPlacementTypes type);

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
  // A phone app can be killed once it is in the background: the totals are kept then too.
  void OnFocusChanged(bool hasFocus) override;

 private:
  void StoreTotals();

  int _currentPlaytime = 0;
  int _currentMoneySpend = 0;
  int _currentMoneyEarned = 0;
};

}  // namespace game
