#pragma once

#include <optional>
#include <string>

namespace engine::render {

class FrameBuffer;

// The image as an 8-bit RGBA PNG, top row first; colours are clamped to 0..1. Nothing, with the
// reason in *error when given, for an empty image. Writing it out is the caller's (the stores'
// atomic writer keeps a half-written file from ever appearing).
std::optional<std::string> EncodePng(const FrameBuffer& image, std::string* error = nullptr);

}  // namespace engine::render
