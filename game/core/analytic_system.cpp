/*
 * Keeps running totals of play time and money, and passes game and ad events to the event
 * analytics client. The totals are read at start, grow in memory, and go back to the preferences
 * when the component is disabled or the app loses focus. A tick that books itself again adds to
 * the play time and sends a milestone event once its threshold is passed, with a stored key to
 * prevent a repeat. Ad events come from AdsSystem's static events and are heard only between
 * OnEnable and OnDisable.
 */
#include "game/core/analytic_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/core/ads_system.h"
#include "game/core/initializer.h"
#include "game/core/player_prefs_manager.h"
#include "engine/core/log.h"
#include "engine/core/saturating_add.h"
#include "engine/core/world.h"
#include "services/ads/ads_client.h"
#include "services/analytics/analytics_clients.h"
#include "services/analytics/analytics_config.h"
#include "services/storage/storage.h"

namespace game {

namespace {

// The key is the preference that marks the milestone as sent; the event is the name it is sent
// under.
struct Milestone {
  int seconds;
  const char* key;
  const char* event;
};

// Must stay in ascending order of seconds: UpdatePlaytime stops at the first row not yet passed.
constexpr std::array<Milestone, 8> kMilestones{{
    {600, AnalyticSystem::Playtime_10_EventKey, AnalyticSystem::Playtime_10_Event},
    {1800, AnalyticSystem::Playtime_30_EventKey, AnalyticSystem::Playtime_30_Event},
    {3600, AnalyticSystem::Playtime_60_EventKey, AnalyticSystem::Playtime_60_Event},
    {7200, AnalyticSystem::Playtime_120_EventKey, AnalyticSystem::Playtime_120_Event},
    {10800, AnalyticSystem::Playtime_180_EventKey, AnalyticSystem::Playtime_180_Event},
    {14400, AnalyticSystem::Playtime_240_EventKey, AnalyticSystem::Playtime_240_Event},
    {18000, AnalyticSystem::Playtime_300_EventKey, AnalyticSystem::Playtime_300_Event},
    {21600, AnalyticSystem::Playtime_360_EventKey, AnalyticSystem::Playtime_360_Event},
}};

constexpr const char* kMoney = "Money";

services::EventAnalyticsClient& Events() { return services::EventAnalyticsClient::Current(); }

// The amount's whole part added to a total that stays within int; a value that is not a number adds nothing.
int AddWhole(int total, float amount) {
  // std::clamp would let a NaN through, and converting it to an integer is undefined.
  if (std::isnan(amount)) return total;
  // Past 2^62 either way the sum is at an end of int whatever the total, so the wide amount holds it.
  constexpr double kWidest = 0x1p62;
  // Truncates towards zero: 99.9 adds 99 and -3.7 adds -3. The clamp comes before the integer
  // conversion, which is undefined outside the 64-bit range; an infinite amount thus ends at the
  // limit of int.
  const double whole = std::clamp(std::trunc(static_cast<double>(amount)), -kWidest, kWidest);
  return engine::SaturatingAdd(total, static_cast<std::int64_t>(whole));
}

std::string AdNetwork() { return services::AdsClient::Current().NetworkName(); }

}  // namespace

// The events are static and do not belong to this component, so OnDisable has to take off what is
// added here.
void AnalyticSystem::OnEnable() {
  AdsSystem::OnShowInterstitial.Add(this, &AnalyticSystem::OnShowInterstitial);
  AdsSystem::OnShowRewarded.Add(this, &AnalyticSystem::OnShowRewarded);
  AdsSystem::OnShowBanner.Add(this, &AnalyticSystem::OnShowBanner);
}

void AnalyticSystem::OnStart() {
  Invoke("InitializeEventAnalytics", Initializer::EventAnalyticsDelay, [this] { InitializeEventAnalytics(); });
  _currentPlaytime = PlayerPrefsManager::GetInt(OverallPlaytimeKey, 0);
  _currentMoneySpend = PlayerPrefsManager::GetInt(OverallMoneySpend, 0);
  _currentMoneyEarned = PlayerPrefsManager::GetInt(OverallMoneyEarned, 0);
  const std::string& version = GetWorld().Device().appVersion;
  // The key is tested apart from its value, so a first run stores the version without logging a
  // change.
  if (services::Storage::Current().Prefs().HasKey(LastVersionKey)) {
    if (PlayerPrefsManager::GetString(LastVersionKey, "") != version) {
      engine::LogInfo("Version was changed!");
      PlayerPrefsManager::SaveString(LastVersionKey, version);
    }
  } else {
    PlayerPrefsManager::SaveString(LastVersionKey, version);
  }
  Invoke("UpdatePlaytime", UpdateTimer, [this] { UpdatePlaytime(); });
}

void AnalyticSystem::OnDisable() {
  AdsSystem::OnShowInterstitial.Remove(this, &AnalyticSystem::OnShowInterstitial);
  AdsSystem::OnShowRewarded.Remove(this, &AnalyticSystem::OnShowRewarded);
  AdsSystem::OnShowBanner.Remove(this, &AnalyticSystem::OnShowBanner);
  StoreTotals();
  // A session is counted when it ends, at disable; a missing key counts from 0.
  PlayerPrefsManager::SaveInt(SessionCountKey, engine::SaturatingAdd(PlayerPrefsManager::GetInt(SessionCountKey, 0), 1));
}

// A mobile system may end an app in the background without further notice, so losing focus is
// treated as a possible last chance to write. Whole totals are stored, not increments, so doing it
// repeatedly counts nothing twice.
void AnalyticSystem::OnFocusChanged(bool hasFocus) {
  if (hasFocus) return;
  StoreTotals();
  if (!services::Storage::Current().Prefs().Save()) {
    engine::LogWarning("[Analytics] The play time could not be kept: the preferences were not written");
  }
}

void AnalyticSystem::StoreTotals() {
  PlayerPrefsManager::SaveInt(OverallPlaytimeKey, _currentPlaytime);
  PlayerPrefsManager::SaveInt(OverallMoneyEarned, _currentMoneyEarned);
  PlayerPrefsManager::SaveInt(OverallMoneySpend, _currentMoneySpend);
}

// Without keys only the client stays unstarted; play time and money are still totalled.
void AnalyticSystem::InitializeEventAnalytics() {
  const auto config = services::AnalyticsConfig::Load();
  if (!config) {
    engine::LogWarning("[Analytics] Event analytics not started: no configured keys");
    return;
  }
  Events().Initialize(config->eventGameKey, config->eventSecretKey);
}

void AnalyticSystem::UpdatePlaytime() {
  _currentPlaytime = AddWhole(_currentPlaytime, static_cast<float>(UpdateTimer));
  const services::Preferences& prefs = services::Storage::Current().Prefs();
  for (const Milestone& milestone : kMilestones) {
    // Strict, so a total of exactly 600 waits for the next tick. At 1801 the 600 and 1800 rows are
    // handled and the loop stops at 3600.
    if (_currentPlaytime <= milestone.seconds) break;
    // The key outlives the session, so a milestone reached in an earlier run is skipped, while
    // later rows are still looked at.
    if (prefs.HasKey(milestone.key)) continue;
    PlayerPrefsManager::SaveInt(milestone.key, 1);
    Events().DesignEvent(milestone.event, 1);
    // Sends the average money earned per second: 9000 earned gives 9000 / 1800 = 5. The divisor is
    // the threshold, not the actual play time. Both numbers repeat rows of kMilestones, so a
    // change there has to be made here too.
    if (milestone.seconds == 1800) {
      Events().DesignEvent("Money:Earn:30_min", static_cast<float>(_currentMoneyEarned) / 1800.f);
    } else if (milestone.seconds == 7200) {
      Events().DesignEvent("Money:Earn:120_min", static_cast<float>(_currentMoneyEarned) / 7200.f);
    }
  }
  Invoke("UpdatePlaytime", UpdateTimer, [this] { UpdatePlaytime(); });
}

// The event carries the exact amount, the total only its whole part: 12.5 is sent as 12.5 and adds
// 12, and amounts below 1 leave the total unchanged.
void AnalyticSystem::OnEarnMoney(float money) {
  Events().ResourceEvent(services::ResourceFlow::Source, kMoney, money, kMoney, kMoney);
  _currentMoneyEarned = AddWhole(_currentMoneyEarned, money);
}

// The price is passed as a positive amount; the Sink flow marks it as spending, and the spent
// total grows apart from the earned one, which is not reduced.
void AnalyticSystem::OnSpendMoney(float price) {
  Events().ResourceEvent(services::ResourceFlow::Sink, kMoney, price, kMoney, kMoney);
  _currentMoneySpend = AddWhole(_currentMoneySpend, price);
}

// The placement goes out by its enum name, such as "Car_Color", so renaming a value in ToString
// splits its statistics.
void AnalyticSystem::OnShowInterstitial(InterstitialPlacementTypes type) {
  Events().AdEvent(services::AdAction::Show, services::AdType::Interstitial, AdNetwork(), ToString(type));
}

void AnalyticSystem::OnShowRewarded(RewardedPlacementTypes type) {
  Events().AdEvent(services::AdAction::RewardReceived, services::AdType::RewardedVideo, AdNetwork(), ToString(type));
}

void AnalyticSystem::OnShowBanner(BannerPlacementTypes type) {
  Events().AdEvent(services::AdAction::Show, services::AdType::Banner, AdNetwork(), ToString(type));
}

}  // namespace game
