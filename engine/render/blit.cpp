/*
 * Copies one image into another, either pixel by pixel or through a shader pass of a material.
 * Both overloads check for source and target being the same object first, but only the material
 * one reports it.
 */
#include "engine/render/blit.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine::render {

void Blit(const FrameBuffer& source, FrameBuffer& target) {
  if (&source == &target) return;
  if (target.Empty() || (target.Width() == source.Width() && target.Height() == source.Height())) {
    target = source;
    return;
  }
  for (int y = 0; y < target.Height(); ++y) {
    // Integer division rounds down, so sy stays below the source height: 2 rows stretched to 4
    // read rows 0, 0, 1, 1.
    const int sy = y * source.Height() / target.Height();
    for (int x = 0; x < target.Width(); ++x) {
      target.SetPixel(x, y, source.Pixel(x * source.Width() / target.Width(), sy));
    }
  }
}

bool Blit(const FrameBuffer& source, FrameBuffer& target, const Material& material, int pass) {
  if (&source == &target) {
    LogError(fmt::format("Blit through \"{}\" refused: the target is the source", material.Name()));
    return false;
  }
  const Shader* shader = material.GetShader().get();
  const Shader::Pass* run = shader != nullptr ? shader->FindPass(pass) : nullptr;
  if (run == nullptr) {
    LogError(fmt::format("Blit through \"{}\" refused: its shader has no pass {}", material.Name(), pass));
    return false;
  }
  // Sized only after every refusal, so a failed call leaves even an empty target untouched.
  if (target.Empty()) target.Resize(source.Width(), source.Height());
  (*run)(material, source, target);
  return true;
}

}  // namespace engine::render
