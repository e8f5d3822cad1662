/*
 * Stores the current and starting colours, clamped; only the current one has an event.
 */
#include "engine/ui/color_picker.h"

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

namespace engine::ui {

namespace {

bool HasNan(const glm::vec4& color) { return glm::any(glm::isnan(color)); }

}  // namespace

void ColorPicker::SetColor(const glm::vec4& color) {
  if (HasNan(color)) return;
  const glm::vec4 clamped = glm::clamp(color, 0.0f, 1.0f);
  // Compared after clamping: a red of 1.5 over a stored 1 is no change.
  if (clamped == color_) return;
  color_ = clamped;
  onColorChanged.Invoke(color_);
}

void ColorPicker::SetStartingColor(const glm::vec4& color) {
  if (HasNan(color)) return;
  startingColor_ = glm::clamp(color, 0.0f, 1.0f);
}

}  // namespace engine::ui
