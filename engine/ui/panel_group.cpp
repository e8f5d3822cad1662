/*
 * Sets a panel's alpha, testing for NaN first because std::clamp would pass it through.
 */
#include "engine/ui/panel_group.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void PanelGroup::SetAlpha(float alpha) {
  if (std::isnan(alpha)) return;
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace engine::ui
