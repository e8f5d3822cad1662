#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::SetFillAmount(float fillAmount) {
  if (std::isnan(fillAmount)) return;
  fillAmount_ = std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine::ui
