#pragma once

#include <vector>

namespace game {

// The scene's table of interstitial cooldowns by play time. Nothing asks it yet.
struct InterstitialCooldownPerPlaytimeSO {
  int DefaultCooldown = 0;
  std::vector<int> Playtime;
  std::vector<int> Cooldown;  // one per Playtime entry

  // The cooldown of the longest play time strictly below `playtime`; DefaultCooldown when there is
  // none (or the tables do not pair up there).
  [[nodiscard]] int GetCooldown(int playtime) const;
};

}  // namespace game
