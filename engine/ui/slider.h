#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// A value between a minimum and a maximum, optionally whole numbers only.
class Slider : public Selectable {
 public:
  [[nodiscard]] float Value() const { return value_; }
  // Clamped to the range (and rounded with whole numbers); notifies only when the value changes.
  // A value that is not a number is ignored.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  [[nodiscard]] float MinValue() const { return minValue_; }
  [[nodiscard]] float MaxValue() const { return maxValue_; }
  // The current value is brought into the new range, notifying when it moves. A reversed pair is
  // taken in order.
  void SetRange(float minValue, float maxValue);
  [[nodiscard]] bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool wholeNumbers);

  UiEvent<float> onValueChanged;

 private:
  [[nodiscard]] float Fit(float value) const;
  void Set(float value, bool notify);

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
};

}  // namespace engine::ui
