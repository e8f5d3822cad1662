#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// Picks an RGBA colour, each channel 0..1.
class ColorPicker : public Component {
 public:
  [[nodiscard]] const glm::vec4& Color() const { return color_; }
  // Channels are clamped to 0..1; notifies only when the colour changes. A colour with a channel
  // that is not a number is ignored.
  void SetColor(const glm::vec4& color);

  // The colour the picker opened with, shown beside the current one.
  [[nodiscard]] const glm::vec4& StartingColor() const { return startingColor_; }
  void SetStartingColor(const glm::vec4& color);

  UiEvent<glm::vec4> onColorChanged;

 private:
  glm::vec4 color_{1, 1, 1, 1};
  glm::vec4 startingColor_{1, 1, 1, 1};
};

}  // namespace engine::ui
