#pragma once

#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/color.h"

namespace engine::render {

// An RGBA float image. Row 0 is the bottom of the screen, as texture coordinates have it:
// (0, 0) is the bottom-left corner, (1, 1) the top-right one.
class FrameBuffer {
 public:
  FrameBuffer() = default;
  // A negative size counts as 0.
  FrameBuffer(int width, int height, const Color& fill = {0, 0, 0, 1});

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] bool Empty() const { return pixels_.empty(); }

  // Keeps nothing of the old image: every pixel becomes `fill`.
  void Resize(int width, int height, const Color& fill = {0, 0, 0, 1});
  void Fill(const Color& color);
  void FillRow(int y, const Color& color);
  // Pixels first..last (inclusive) of row y, clipped to the image.
  void FillSpan(int y, int first, int last, const Color& color);

  // Coordinates outside the image read the nearest edge pixel; writes outside are dropped.
  [[nodiscard]] const Color& Pixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Bilinear, clamped to the edges; uv in 0..1 over the whole image.
  [[nodiscard]] Color Sample(const glm::vec2& uv) const;

  [[nodiscard]] std::span<const Color> Pixels() const { return pixels_; }
  [[nodiscard]] std::span<Color> Pixels() { return pixels_; }

  bool operator==(const FrameBuffer&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace engine::render
