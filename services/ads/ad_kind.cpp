/*
 * Turns ad kinds, one alone or a set of bits, into the words used in records and messages.
 */
#include "services/ads/ad_kind.h"

namespace services {

const char* ToString(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Banner: return "banner";
    case AdKind::RewardedVideo: return "rewarded";
  }
  return "unknown";
}

std::string KindsToString(int kinds) {
  std::string text;
  for (const AdKind kind : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) {
    // Bits outside the three kinds are passed over: 5 gives "interstitial+rewarded", 8 gives
    // "none".
    if (!Holds(kinds, kind)) continue;
    if (!text.empty()) text += '+';
    text += ToString(kind);
  }
  return text.empty() ? "none" : text;
}

}  // namespace services
