/*
 * Turns ad placement values into their text names, using the enum value as an index into a table.
 */
#include "game/core/ads_placement_types.h"

#include <array>

namespace game {

namespace {

// The order must match the enum's values, as the index is the only link. An entry left out would
// leave a null pointer at the end.
constexpr std::array<const char*, 18> kInterstitialNames{
    "Default_Interstitial", "Car_Tuning",     "Car_Color",       "Car_Suspension",     "Car_Number",
    "CloseStillDevelopmentWindow", "CloseChooseGamePanel", "CloseMultiplayerLobby", "CloseEnterNumber",
    "EnterOfflineMode",     "EnterTuningMode", "ExitTuningMode", "SavePainting",       "SaveWindowPainting",
    "SaveWheelSize",        "SaveWheelColor",  "AdPause",        "OnExitPause"};
constexpr std::array<const char*, 4> kRewardedNames{"Default_Rewarded", "FreeMoney", "Tuning", "SaveNumber"};

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int value) {
  // The range is checked before the cast, since a negative value would become a huge index.
  // Interstitial 4 gives "Car_Number"; -1 and 18 give "unknown".
  return value >= 0 && value < static_cast<int>(N) ? names[static_cast<std::size_t>(value)] : "unknown";
}

}  // namespace

const char* ToString(InterstitialPlacementTypes type) { return NameOf(kInterstitialNames, static_cast<int>(type)); }
const char* ToString(RewardedPlacementTypes type) { return NameOf(kRewardedNames, static_cast<int>(type)); }
const char* ToString(BannerPlacementTypes type) {
  return type == BannerPlacementTypes::Default_Banner ? "Default_Banner" : "unknown";
}

}  // namespace game
