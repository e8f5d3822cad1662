/*
 * Builds a sequence's timeline through its handle. Each adding call fetches the live node and does
 * nothing if the sequence has ended or already started; tweens must also pass Joinable before
 * Place takes them over. The node tracks the timeline's end and the last start, from which the
 * position of the next part follows.
 */
#include "engine/tween/sequence.h"

#include "engine/tween/tween_node.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

namespace {

// The tween's node when it may join `sequence`; otherwise says why in the log.
std::shared_ptr<detail::TweenNode> Joinable(const detail::SequenceNode& sequence,
                                            const std::shared_ptr<detail::Node>& node) {
  const char* refusal = nullptr;
  if (node == nullptr) {
    refusal = "it has ended";
  } else if (node->nested) {
    refusal = "it is in a sequence already";
  } else if (node->begun || node->elapsed > 0) {
    refusal = "it has started";
  } else if (node->tweens != sequence.tweens) {
    refusal = "it belongs to another world";
  }
  if (refusal != nullptr) {
    sequence.Warn(std::string("Tween can't be added to the sequence: ") + refusal);
    return nullptr;
  }
  return std::static_pointer_cast<detail::TweenNode>(node);
}

}  // namespace

Sequence Sequence::Append(const Tween& tween) {
  if (const auto node = std::static_pointer_cast<detail::SequenceNode>(Live()); node && node->CanChange()) {
    // Duration is the latest end so far, so a short tween inserted early does not pull the next
    // Append forward.
    if (auto part = Joinable(*node, tween.Live())) node->Place(node->Duration(), std::move(part));
  }
  return *this;
}

Sequence Sequence::Join(const Tween& tween) {
  if (const auto node = std::static_pointer_cast<detail::SequenceNode>(Live()); node && node->CanChange()) {
    // After appending tweens of 1 s and 2 s, a joined one starts at 1, beside the second. After
    // AppendInterval it starts together with the interval.
    if (auto part = Joinable(*node, tween.Live())) node->Place(node->LastStart(), std::move(part));
  }
  return *this;
}

Sequence Sequence::Insert(double at, const Tween& tween) {
  if (const auto node = std::static_pointer_cast<detail::SequenceNode>(Live()); node && node->CanChange()) {
    if (auto part = Joinable(*node, tween.Live())) node->Place(at, std::move(part));
  }
  return *this;
}

Sequence Sequence::AppendInterval(double seconds) {
  if (const auto node = std::static_pointer_cast<detail::SequenceNode>(Live()); node && node->CanChange()) {
    node->PlaceInterval(seconds);
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> call) {
  if (const auto node = std::static_pointer_cast<detail::SequenceNode>(Live()); node && node->CanChange()) {
    node->PlaceCallback(std::move(call));
  }
  return *this;
}

Sequence NewSequence() {
  auto node = std::make_shared<detail::SequenceNode>();
  Tweens::Current().Adopt(node);
  // The handle is weak, so it does not keep the node alive by itself.
  return Sequence(node);
}

}  // namespace engine::tween
