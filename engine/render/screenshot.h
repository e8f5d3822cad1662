#pragma once

#include <filesystem>
#include <string>

namespace engine::render {

class FrameBuffer;

// Writes the image as an 8-bit RGBA PNG, top row first; colours are clamped to 0..1. The file
// appears whole or not at all. False, with the reason in *error when given, for an empty image or
// a file that cannot be written.
bool SaveScreenshotPng(const FrameBuffer& image, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::render
