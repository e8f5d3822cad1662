#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::ui {

// A line of text as shown, UTF-8, byte for byte as set. A disabled label is not shown.
class TextLabel : public Component {
 public:
  [[nodiscard]] const std::string& Text() const { return text_; }
  void SetText(std::string text);

  // RGBA, each 0..1.
  [[nodiscard]] const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }

 private:
  std::string text_;
  glm::vec4 color_{1, 1, 1, 1};
};

}  // namespace engine::ui
