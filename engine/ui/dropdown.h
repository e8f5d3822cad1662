#pragma once

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

struct DropdownOption {
  std::string text;
  std::string sprite;  // a sprite name ("flags/UZ"), or empty
};

// A list of options with one chosen; the caption shows the chosen option's text.
class Dropdown : public Selectable {
 public:
  [[nodiscard]] const std::vector<DropdownOption>& Options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<DropdownOption>& options);
  // The choice goes back to 0 without notifying.
  void ClearOptions();

  [[nodiscard]] int Value() const { return value_; }
  // Clamped to the options; notifies only when the choice changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);

  // Empty while there are no options.
  [[nodiscard]] std::string CaptionText() const;

  UiEvent<int> onValueChanged;

 private:
  void Set(int value, bool notify);

  std::vector<DropdownOption> options_;
  int value_ = 0;
};

}  // namespace engine::ui
