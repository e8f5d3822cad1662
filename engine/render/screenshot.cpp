/*
 * Encodes a frame buffer as a PNG in memory with libpng's simplified API. The pixels are first
 * flattened into tightly packed RGBA bytes with the rows reversed, then libpng is called twice,
 * once to learn the size and once to write. Each failure goes through one helper that stores the
 * reason, if the caller wants it, and returns nothing.
 */
#include "engine/render/screenshot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/frame_buffer.h"

namespace engine::render {

namespace {

// NaN is replaced before the clamp, whose comparisons are false for NaN and would let it through
// to the rounding. A channel of 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(channel) ? 0.f : channel, 0.f, 1.f) * 255.f));
}

std::optional<std::string> Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> EncodePng(const FrameBuffer& image, std::string* error) {
  if (image.Empty()) return Fail(error, "the image is empty");

  const int width = image.Width();
  const int height = image.Height();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::size_t at = 0;
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // PNG rows run from the top
    for (int x = 0; x < width; ++x) {
      const Color& pixel = image.Pixel(x, y);
      for (int channel = 0; channel < 4; ++channel) bytes[at++] = ToByte(pixel[channel]);
    }
  }

  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::string encoded;
  // With a null buffer libpng writes nothing and only reports the bytes needed in size. The row
  // stride of 0 stands for tightly packed rows.
  bool written = png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0;
  if (written) {
    encoded.resize(size);
    written = png_image_write_to_memory(&png, encoded.data(), &size, 0, bytes.data(), 0, nullptr) != 0;
    // The second call sets size to the bytes it wrote, so the string is cut to that.
    encoded.resize(size);
  }
  const std::string message = png.message;
  png_image_free(&png);
  if (!written) return Fail(error, "the image cannot be encoded: " + message);
  return encoded;
}

}  // namespace engine::render
