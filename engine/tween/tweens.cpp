#include "engine/tween/tweens.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

namespace {
const WorldLocal<Tweens> kTweens;
}  // namespace

Tweens::~Tweens() {
  // A world drops its locals while its frame hooks still exist, so this is safe at its end too.
  if (world_ != nullptr) world_->RemoveFrameHook(hookId_);
}

Tweens& Tweens::Of(World& world) {
  Tweens& tweens = kTweens.Get(world);
  if (tweens.world_ == nullptr) tweens.Attach(world);
  return tweens;
}

Tweens& Tweens::Current() { return Of(World::Current()); }

void Tweens::Attach(World& world) {
  world_ = &world;
  hookId_ = world.AddFrameHook(FramePhase::Tweens, [this] { Advance(); });
  Reserve();
}

void Tweens::SetCapacity(int tweens, int sequences) {
  if (tweens < 0 || sequences < 0) {
    world_->GetLog().Write(LogLevel::Error,
                           fmt::format("Tween capacity refused: {} tweens and {} sequences", tweens, sequences),
                           world_->GetClock().FrameCount());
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
  for (const std::shared_ptr<detail::Node>& node : std::vector(running_)) {
    if (!node->nested) node->Kill();
  }
}

void Tweens::Adopt(std::shared_ptr<detail::Node> node) {
  node->tweens = this;
  node->createdFrame = world_->GetClock().FrameCount();
  const bool isTween = node->kind == detail::NodeKind::Tween;
  int& count = isTween ? tweenCount_ : sequenceCount_;
  int& capacity = isTween ? tweenCapacity_ : sequenceCapacity_;
  ++count;
  if (count > capacity) {
    const int grown = std::max(count, capacity * 2);
    Warn(fmt::format("Tween capacity of {0} {1} exceeded: grown to {2} {1}", capacity, isTween ? "tweens" : "sequences",
                     grown));
    capacity = grown;
    Reserve();
  }
  running_.push_back(std::move(node));
}

void Tweens::Advance() {
  const Clock& clock = world_->GetClock();
  const long frame = clock.FrameCount();
  // By index: callbacks start new tweens, which may move the vector; those wait for the next frame.
  for (std::size_t i = 0; i < running_.size(); ++i) {
    const std::shared_ptr<detail::Node> node = running_[i];
    if (node->ended || node->nested || node->createdFrame == frame) continue;
    node->Advance(node->ignoreTimeScale ? clock.UnscaledDeltaTime() : clock.DeltaTime());
  }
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
  world_->GetLog().Write(LogLevel::Warning, text, world_->GetClock().FrameCount());
}

void Tweens::Reserve() { running_.reserve(static_cast<std::size_t>(tweenCapacity_) + sequenceCapacity_); }

}  // namespace engine::tween
