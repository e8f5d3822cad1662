/*
 * Removes passes by address and lists them in run order, sorting a fresh vector on each call
 * because a pass's event may change.
 */
#include "engine/render/frame_renderer.h"

#include <algorithm>

namespace engine::render {

bool FrameRenderer::RemovePass(const FullScreenPass& pass) {
  return std::erase_if(passes_, [&](const auto& owned) { return owned.get() == &pass; }) > 0;
}

std::vector<FullScreenPass*> FrameRenderer::Passes() const {
  std::vector<FullScreenPass*> passes;
  for (const auto& pass : passes_) passes.push_back(pass.get());
  // Stability keeps passes of equal event in insertion order.
  std::stable_sort(passes.begin(), passes.end(),
                   [](const FullScreenPass* a, const FullScreenPass* b) { return a->Event() < b->Event(); });
  return passes;
}

}  // namespace engine::render
