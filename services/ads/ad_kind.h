#pragma once

#include <string>

namespace services {

// The kinds of ad the mediation client serves. A set of kinds is their bits or-ed together.
enum class AdKind { Interstitial = 1, Banner = 2, RewardedVideo = 4 };

inline constexpr int kAllAdKinds = 1 | 2 | 4;

[[nodiscard]] constexpr int Bit(AdKind kind) { return static_cast<int>(kind); }
[[nodiscard]] constexpr bool Holds(int kinds, AdKind kind) { return (kinds & Bit(kind)) != 0; }
[[nodiscard]] const char* ToString(AdKind kind);
// "interstitial+banner+rewarded", "none".
[[nodiscard]] std::string KindsToString(int kinds);

enum class BannerPosition { Top, Bottom };

}  // namespace services
