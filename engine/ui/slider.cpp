/*
 * Sends each change of value, range or rounding through Set, which drops NaN, fits the number and
 * stores and notifies only if the result differs.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::ui {

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetRange(float minValue, float maxValue) {
  if (std::isnan(minValue) || std::isnan(maxValue)) return;
  // Fit passes these bounds to std::clamp, whose behaviour is undefined when the maximum is below
  // the minimum.
  if (maxValue < minValue) std::swap(minValue, maxValue);
  minValue_ = minValue;
  maxValue_ = maxValue;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

float Slider::Fit(float value) const {
  const float clamped = std::clamp(value, minValue_, maxValue_);
  return wholeNumbers_ ? std::round(clamped) : clamped;
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) return;
  const float fitted = Fit(value);
  if (fitted == value_) return;
  value_ = fitted;
  if (notify) onValueChanged.Invoke(value_);
}

}  // namespace engine::ui
