/*
 * Stores an image as one row-major vector, pixel (x, y) at y * width_ + x, and fills, reads,
 * writes and samples it. Resize sets both sizes and the vector together, which the index
 * arithmetic elsewhere relies on. Sample builds on Pixel, whose clamping supplies the neighbours
 * missing at the borders.
 */
#include "engine/render/frame_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/common.hpp>

namespace engine::render {

namespace {
// Lives at namespace scope because Pixel returns a reference to it.
const Color kNothing{0, 0, 0, 0};
}  // namespace

FrameBuffer::FrameBuffer(int width, int height, const Color& fill) { Resize(width, height, fill); }

void FrameBuffer::Resize(int width, int height, const Color& fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Widened before multiplying, so the product is not computed in int.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void FrameBuffer::Fill(const Color& color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void FrameBuffer::FillRow(int y, const Color& color) {
  if (y < 0 || y >= height_) return;
  const auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
  std::fill(begin, begin + width_, color);
}

void FrameBuffer::FillSpan(int y, int first, int last, const Color& color) {
  if (y < 0 || y >= height_) return;
  first = std::max(first, 0);
  last = std::min(last, width_ - 1);
  // With width 10, a span 12..15 is clipped to 12..9 and dropped here.
  if (first > last) return;
  const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
  std::fill(row + first, row + last + 1, color);
}

const Color& FrameBuffer::Pixel(int x, int y) const {
  // Must precede the clamps, whose upper bound would be -1 for an empty image.
  if (pixels_.empty()) return kNothing;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void FrameBuffer::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

Color FrameBuffer::Sample(const glm::vec2& uv) const {
  if (pixels_.empty()) return kNothing;
  // Pixel centres sit at half-pixel offsets.
  const float fx = uv.x * static_cast<float>(width_) - 0.5f;
  const float fy = uv.y * static_cast<float>(height_) - 0.5f;
  // Floor, not a cast, which would round -0.5 to 0: at uv.x = 0 this gives x0 = -1 and tx = 0.5,
  // and both reads clamp to column 0.
  const float x0 = std::floor(fx);
  const float y0 = std::floor(fy);
  const float tx = fx - x0;
  const float ty = fy - y0;
  const int ix = static_cast<int>(x0);
  const int iy = static_cast<int>(y0);
  const Color bottom = glm::mix(Pixel(ix, iy), Pixel(ix + 1, iy), tx);
  const Color top = glm::mix(Pixel(ix, iy + 1), Pixel(ix + 1, iy + 1), tx);
  return glm::mix(bottom, top, ty);
}

}  // namespace engine::render
