/*
 * Drives tweens and sequences through time. A TweenNode turns its elapsed time into eased progress
 * for its Channel; a SequenceNode keeps parts with start times and, in Play, seeks each due tween
 * to its own local time or makes its callback. Channels and callbacks run outside code that may
 * kill or complete the node, so ended is tested again after such calls. Ending goes through
 * MarkEnded, which also tells Tweens, and callers check ended first so that it is reported once.
 */
#include "engine/tween/tween_node.h"

#include <algorithm>
#include <utility>

#include "engine/tween/tweens.h"

namespace engine::tween::detail {

namespace {
double NonNegative(double seconds) { return seconds > 0 ? seconds : 0; }  // NaN too
}  // namespace

// Node

void Node::Kill() {
  if (!ended) MarkEnded();
}

// An unset reference does not count as lost; only one that was set and whose object has since gone
// does.
bool Node::Lost() const { return (writes && !*writes) || (target && !*target); }

void Node::Warn(const std::string& text) const {
  if (tweens != nullptr) tweens->Warn(text);
}

void Node::MarkEnded() {
  ended = true;
  if (tweens != nullptr) tweens->Ended(kind);
}

// TweenNode

TweenNode::TweenNode(std::unique_ptr<Channel> channel, double seconds)
    : Node(NodeKind::Tween), duration(NonNegative(seconds)), channel_(std::move(channel)) {}

void TweenNode::Advance(double delta) {
  if (ended) return;
  if (Lost()) {
    Kill();
    return;
  }
  Seek(elapsed + delta);
}

void TweenNode::Complete() {
  if (ended) return;
  if (Lost()) {
    Kill();
    return;
  }
  Finish();
}

void TweenNode::Seek(double position) {
  elapsed = position;
  if (position + kTimeTolerance < delay) return;
  BeginOnce();
  if (ended) return;
  const double time = position - delay;
  // A zero duration finishes here, before the division below. With delay 0.5 and duration 2,
  // position 1.5 gives time 1 and progress 0.5, which OutQuad turns into 0.75.
  if (time + kTimeTolerance >= duration) {
    Finish();
    return;
  }
  channel_->Apply(Evaluate(ease, static_cast<float>(time / duration)));
  if (!ended && onUpdate) onUpdate();
}

void TweenNode::BeginOnce() {
  if (begun) return;
  // Set first, so that a getter which completes this tween does not begin it a second time.
  begun = true;
  channel_->Begin();
}

void TweenNode::Finish() {
  // Completed again from its own last OnUpdate: the running finish carries on.
  if (finishing_) return;
  finishing_ = true;
  // A tween completed during its delay has not begun yet, so its start is read before the end is
  // written.
  BeginOnce();
  if (ended) return;
  channel_->End();
  if (ended) return;
  if (onUpdate) onUpdate();
  if (ended) return;
  // Ended before the call, so the call sees an inactive tween and cannot finish it twice.
  MarkEnded();
  if (onComplete) onComplete();
}

// SequenceNode

void SequenceNode::Advance(double delta) {
  if (ended) return;
  if (Lost()) {
    Kill();
    return;
  }
  elapsed += delta;
  if (elapsed + kTimeTolerance < delay) return;
  // The tolerance can let elapsed in slightly below delay, hence the floor at 0.
  Play(std::max(0.0, elapsed - delay));
}

void SequenceNode::Complete() {
  if (ended) return;
  if (Lost()) {
    Kill();
    return;
  }
  // From inside one of its own callbacks: finish once the running pass is done.
  if (playing_) {
    completeRequested_ = true;
    return;
  }
  // Play counts from after the delay, so completing skips what is left of it.
  Play(duration_);
}

void SequenceNode::Kill() {
  if (ended) return;
  MarkEnded();
  for (Part& part : parts_) {
    if (part.tween) part.tween->Kill();
  }
}

bool SequenceNode::Lost() const {
  // One lost part ends the whole sequence, even if that part had already finished.
  return Node::Lost() ||
         std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.tween && part.tween->Lost(); });
}

bool SequenceNode::Targets(const void* key) const {
  return Node::Targets(key) || std::any_of(parts_.begin(), parts_.end(),
                                           [key](const Part& part) { return part.tween && part.tween->Targets(key); });
}

bool SequenceNode::CanChange() const {
  if (ended) return false;
  if (begun) {
    Warn("Tween sequence can't change once it has started");
    return false;
  }
  return true;
}

void SequenceNode::Place(double at, std::shared_ptr<TweenNode> tween) {
  at = NonNegative(at);
  tween->nested = true;
  // A 2 s tween placed at 0.5 extends a 1.5 s timeline to 2.5 s; one ending earlier leaves the
  // length as it is.
  duration_ = std::max(duration_, at + tween->Span());
  lastStart_ = at;
  parts_.push_back(Part{at, std::move(tween), {}});
}

void SequenceNode::PlaceInterval(double seconds) {
  // An interval adds no part, only length, but it does count as the last start for Join.
  lastStart_ = duration_;
  duration_ += NonNegative(seconds);
}

void SequenceNode::PlaceCallback(std::function<void()> call) {
  lastStart_ = duration_;
  parts_.push_back(Part{duration_, nullptr, std::move(call)});
}

void SequenceNode::Play(double position) {
  if (!begun) {
    begun = true;
    // The loop below stops at the first part not yet due, so it needs them in time order. The
    // stable sort keeps parts with equal times in the order they were added.
    std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.at < b.at; });
  }
  playing_ = true;
  for (;;) {
    // Parts are fixed once begun, so the references stay valid through the callbacks.
    for (Part& part : parts_) {
      if (ended) break;
      if (part.done) continue;
      if (position + kTimeTolerance < part.at) break;
      if (part.tween) {
        // A part at 2 s gets 0.5 when the sequence is at 2.5 s, and its own delay is taken from
        // that. After a long frame, several parts can finish in one pass.
        part.tween->Seek(position - part.at);
        part.done = part.tween->ended;
      } else {
        part.done = true;
        if (part.callback) part.callback();
      }
    }
    if (ended || !completeRequested_) break;
    // A callback asked to complete, so the pass repeats at the end position; parts already done
    // are skipped.
    completeRequested_ = false;
    position = duration_;
  }
  if (ended) {
    playing_ = false;
    return;
  }
  // Still playing, so a Complete from OnUpdate is taken as a request, not run inside it.
  if (onUpdate) onUpdate();
  playing_ = false;
  if (ended) return;
  const bool reachedEnd = position + kTimeTolerance >= duration_;
  // Complete was called from OnUpdate: one more pass runs the remaining parts. That pass is at the
  // end, so it cannot recurse again.
  if (std::exchange(completeRequested_, false) && !reachedEnd) {
    Play(duration_);
    return;
  }
  if (reachedEnd) Finish();
}

void SequenceNode::Finish() {
  MarkEnded();
  for (Part& part : parts_) {
    if (part.tween) part.tween->Kill();  // done already; this only keeps the count honest
  }
  if (onComplete) onComplete();
}

// Factories

Tween StartTween(std::unique_ptr<Channel> channel, double duration, const Tracked* writes, const void* key) {
  auto node = std::make_shared<TweenNode>(std::move(channel), duration);
  // Without an owner the reference stays unset, and Lost then ignores it.
  if (writes != nullptr) node->writes = Ref<const Tracked>(writes);
  node->targetKey = key;
  Tweens::Current().Adopt(node);
  return Tween(node);
}

}  // namespace engine::tween::detail
