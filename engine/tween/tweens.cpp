/*
 * Keeps one world's running tween nodes and steps them once a frame. Adopt takes in a new node,
 * counts it by kind and stamps it with the current frame; the hook set in OnAttach runs Advance,
 * which steps the nodes and then drops the ended and nested ones. The counts live apart from the
 * list: they rise in Adopt and fall in Ended, so a node that leaves the list by being nested is
 * still counted.
 */
#include "engine/tween/tweens.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

void Tweens::OnAttach(World& /*world*/) {
  AddFrameHook(FramePhase::Tweens, [this] { Advance(); });
  Reserve();
}

void Tweens::SetCapacity(int tweens, int sequences) {
  if (tweens < 0 || sequences < 0) {
    LogTo(GetWorld(), LogLevel::Error, fmt::format("Tween capacity refused: {} tweens and {} sequences", tweens, sequences));
    return;
  }
  tweenCapacity_ = tweens;
  sequenceCapacity_ = sequences;
  Reserve();
}

int Tweens::ActiveCount() const { return tweenCount_ + sequenceCount_; }

int Tweens::Kill(Target target, bool complete) {
  int count = 0;
  // Only those that exist now: an OnComplete may start the next tween on the same target.
  const std::size_t existing = running_.size();
  for (std::size_t i = 0; i < existing; ++i) {
    // A copy of the pointer, not a reference: a callback may adopt a tween and move the vector
    // while this node is still in use.
    const std::shared_ptr<detail::Node> node = running_[i];
    if (node->ended || node->nested || !node->Targets(target.Key())) continue;
    ++count;
    if (complete) {
      node->Complete();
    } else {
      node->Kill();
    }
  }
  return count;
}

int Tweens::Complete(Target target) { return Kill(target, true); }

void Tweens::KillAll() {
  // Walks a copy of the list, since a kill may run code that changes running_.
  for (const std::shared_ptr<detail::Node>& node : std::vector(running_)) {
    if (!node->nested) node->Kill();
  }
}

void Tweens::Adopt(std::shared_ptr<detail::Node> node) {
  node->tweens = this;
  node->createdFrame = GetWorld().GetClock().FrameCount();
  const bool isTween = node->kind == detail::NodeKind::Tween;
  int& count = isTween ? tweenCount_ : sequenceCount_;
  int& capacity = isTween ? tweenCapacity_ : sequenceCapacity_;
  ++count;
  if (count > capacity) {
    // With room for 200, the 201st tween grows it to 400; from a capacity of 0, doubling gives 0,
    // so the count of 1 is used.
    const int grown = std::max(count, capacity * 2);
    Warn(fmt::format("Tween capacity of {0} {1} exceeded: grown to {2} {1}", capacity, isTween ? "tweens" : "sequences",
                     grown));
    capacity = grown;
    Reserve();
  }
  running_.push_back(std::move(node));
}

void Tweens::Advance() {
  const Clock& clock = GetWorld().GetClock();
  const long frame = clock.FrameCount();
  // By index: callbacks start new tweens, which may move the vector; those wait for the next frame.
  for (std::size_t i = 0; i < running_.size(); ++i) {
    const std::shared_ptr<detail::Node> node = running_[i];
    if (node->ended || node->nested || node->createdFrame == frame) continue;
    node->Advance(node->ignoreTimeScale ? clock.UnscaledDeltaTime() : clock.DeltaTime());
  }
  // Erasing waits until the loop is over, so the indices above stay valid.
  std::erase_if(running_, [](const std::shared_ptr<detail::Node>& node) { return node->ended || node->nested; });
}

void Tweens::Ended(detail::NodeKind kind) {
  if (kind == detail::NodeKind::Tween) {
    --tweenCount_;
  } else {
    --sequenceCount_;
  }
}

void Tweens::Warn(const std::string& text) const {
  LogTo(GetWorld(), LogLevel::Warning, text);
}

void Tweens::Reserve() { running_.reserve(static_cast<std::size_t>(tweenCapacity_) + sequenceCapacity_); }

}  // namespace engine::tween
