#pragma once

namespace game {

// Where an ad request comes from. The placement only labels a request (and its analytics event);
// it never changes how the request is handled.
enum class InterstitialPlacementTypes {
  Default_Interstitial = 0,
  Car_Tuning = 1,
  Car_Color = 2,
  Car_Suspension = 3,
  Car_Number = 4,
  CloseStillDevelopmentWindow = 5,
  CloseChooseGamePanel = 6,
  CloseMultiplayerLobby = 7,
  CloseEnterNumber = 8,
  EnterOfflineMode = 9,
  EnterTuningMode = 10,
  ExitTuningMode = 11,
  SavePainting = 12,
  SaveWindowPainting = 13,
  SaveWheelSize = 14,
  SaveWheelColor = 15,
  AdPause = 16,
  OnExitPause = 17,
};

enum class RewardedPlacementTypes { Default_Rewarded = 0, FreeMoney = 1, Tuning = 2, SaveNumber = 3 };

enum class BannerPlacementTypes { Default_Banner = 0 };

// The value's name as written above ("Car_Color"); a value outside the enum gives "unknown".
[[nodiscard]] const char* ToString(InterstitialPlacementTypes type);
[[nodiscard]] const char* ToString(RewardedPlacementTypes type);
[[nodiscard]] const char* ToString(BannerPlacementTypes type);

}  // namespace game
