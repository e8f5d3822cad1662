/*
 * Reads the ad settings and the ad-pause reward from one JSON file into AdValues. Load is all or
 * nothing: it returns the values of a wholly valid file or the plain defaults, and does not let a
 * parsing or validation exception reach the caller.
 */
#include "scenes/ad_values.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/log.h"

namespace scenes {

AdValues AdValues::Load() {
  AdValues values;
  const auto text = engine::ReadGameData(kFile);
  if (!text) return values;
  try {
    const auto json = nlohmann::json::parse(*text);
    // Filled apart from the defaults, so a failure halfway cannot leave a mix of file values and
    // defaults in the result.
    AdValues read;
    const auto& ads = json.at("AdsSystem");
    read.interstitialFrequency = ads.at("_interstitialFrequency").get<double>();
    const auto& settings = ads.at("_settings");
    read.settings.InterstitialStartCooldown = settings.at("InterstitialStartCooldown").get<int>();
    read.settings.InterstitialCooldown = settings.at("InterstitialCooldown").get<int>();
    read.settings.RewardedCooldown = settings.at("RewardedCooldown").get<int>();
    read.settings.TutorialCooldown = settings.at("TutorialCooldown").get<int>();
    const auto& cooldown = ads.at("_interCooldown");
    read.interCooldown.DefaultCooldown = cooldown.at("DefaultCooldown").get<int>();
    read.interCooldown.Playtime = cooldown.at("Playtime").get<std::vector<int>>();
    read.interCooldown.Cooldown = cooldown.at("Cooldown").get<std::vector<int>>();
    read.adPauseReward = json.at("AdPause").at("_rewardValue").get<int>();
    // The two lists pair up by index, so unequal lengths count as a malformed file. The throw
    // lands in the catch below, like a missing key or a wrong type.
    if (read.interCooldown.Playtime.size() != read.interCooldown.Cooldown.size()) {
      throw std::runtime_error("_interCooldown: Playtime and Cooldown differ in length");
    }
    if (read.adPauseReward < 0) throw std::runtime_error("AdPause: _rewardValue below 0");
    return read;
  } catch (const std::exception& error) {
    engine::LogError(std::string("Game data unreadable: ") + kFile + ": " + error.what());
  }
  return values;
}

}  // namespace scenes
