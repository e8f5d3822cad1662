/*
 * Keeps the options and the chosen index. Both public setters go through Set, which clamps and
 * compares before it notifies.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine::ui {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) options_.push_back(DropdownOption{text, {}});
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
}

void Dropdown::SetValue(int value) { Set(value, true); }

void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

std::string Dropdown::CaptionText() const {
  // An index of 0 is still out of range when the list is empty.
  if (value_ < 0 || static_cast<std::size_t>(value_) >= options_.size()) return {};
  return options_[static_cast<std::size_t>(value_)].text;
}

void Dropdown::Set(int value, bool notify) {
  // With three options 7 becomes 2 and -1 becomes 0; with none, last is 0 rather than -1, keeping
  // clamp's bounds in order.
  const int last = std::max(static_cast<int>(options_.size()) - 1, 0);
  value = std::clamp(value, 0, last);
  if (value == value_) return;
  value_ = value;
  if (notify) onValueChanged.Invoke(value_);
}

}  // namespace engine::ui
