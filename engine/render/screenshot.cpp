#include "engine/render/screenshot.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/render/frame_buffer.h"

namespace engine::render {

namespace {

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(channel) ? 0.f : channel, 0.f, 1.f) * 255.f));
}

bool Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool SaveScreenshotPng(const FrameBuffer& image, const std::filesystem::path& path, std::string* error) {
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

  std::filesystem::path temporary = path;
  temporary += ".tmp";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
  if (file == nullptr) {
    return Fail(error, fmt::format("cannot write {}: {}", path.string(), std::strerror(errno)));
  }

  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  const bool written = png_image_write_to_stdio(&png, file.get(), 0, bytes.data(), 0, nullptr) != 0;
  const std::string pngMessage = png.message;
  png_image_free(&png);
  const bool flushed = written && std::fflush(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  std::error_code ignored;
  if (!written || !flushed || !closed) {
    std::filesystem::remove(temporary, ignored);
    return Fail(error, fmt::format("cannot write {}: {}", path.string(), written ? "write failed" : pngMessage));
  }

  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::filesystem::remove(temporary, ignored);
    return Fail(error, fmt::format("cannot write {}: {}", path.string(), renamed.message()));
  }
  return true;
}

}  // namespace engine::render
