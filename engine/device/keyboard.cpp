/*
 * Passes pressed keys through two sets, using one hook to publish them and another to drop them.
 */
#include "engine/device/keyboard.h"

namespace engine {

void Keyboard::OnAttach(World& /*world*/) {
  AddFrameHook(FramePhase::ServiceNotices, [this] {
    down_ = std::move(pending_);
    // A moved-from set has no guaranteed content, so it is emptied explicitly.
    pending_.clear();
  });
  AddFrameHook(FramePhase::Render, [this] { down_.clear(); });
}

}  // namespace engine
