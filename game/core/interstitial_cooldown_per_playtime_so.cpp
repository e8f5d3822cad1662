#include "game/core/interstitial_cooldown_per_playtime_so.h"

namespace game {

int InterstitialCooldownPerPlaytimeSO::GetCooldown(int playtime) const {
  // From the last entry down: the table is authored in rising play time.
  for (std::size_t index = Playtime.size(); index-- > 0;) {
    if (Playtime[index] < playtime) return index < Cooldown.size() ? Cooldown[index] : DefaultCooldown;
  }
  return DefaultCooldown;
}

}  // namespace game
