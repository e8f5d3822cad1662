#pragma once

// The machinery behind the tween handles; game code uses the handles and factories instead.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class Tweens;

namespace detail {

// Frame lengths are sums of doubles; this keeps 0.2 s of 1/60 frames at 12 frames.
inline constexpr double kTimeTolerance = 1e-9;

// What a tween moves: it reads its start when the tween begins and writes each step.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual void Begin() {}
  virtual void Apply(float /*progress*/) {}
  virtual void End() {}
};

template <class T>
T Interpolate(const T& from, const T& to, float progress) {
  return from + (to - from) * progress;
}
inline glm::quat Interpolate(const glm::quat& from, const glm::quat& to, float progress) {
  return glm::slerp(from, to, progress);  // the shorter way round
}

template <class T>
class ValueChannel final : public Channel {
 public:
  ValueChannel(std::function<T()> getter, std::function<void(T)> setter, T to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

  void Begin() override { from_ = getter_(); }
  void Apply(float progress) override { setter_(Interpolate(from_, to_, progress)); }
  void End() override { setter_(to_); }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T from_{};
  T to_;
};

// A delayed call: nothing moves, the call is made at the end.
class CallChannel final : public Channel {
 public:
  explicit CallChannel(std::function<void()> call) : call_(std::move(call)) {}
  void End() override {
    if (call_) call_();
  }

 private:
  std::function<void()> call_;
};

enum class NodeKind { Tween, Sequence };

class Node {
 public:
  explicit Node(NodeKind nodeKind) : kind(nodeKind) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  // One frame of `delta` seconds on the node's own clock.
  virtual void Advance(double delta) = 0;
  virtual void Complete() = 0;
  virtual void Kill();
  // Something it writes to or was tied to has been destroyed.
  [[nodiscard]] virtual bool Lost() const;
  [[nodiscard]] virtual bool Targets(const void* key) const { return key == targetKey; }
  void Warn(const std::string& text) const;

  const NodeKind kind;
  Tweens* tweens = nullptr;
  long createdFrame = 0;
  double delay = 0;
  double elapsed = 0;  // on its own clock since it was made, delay included
  bool ignoreTimeScale = false;
  bool begun = false;
  bool ended = false;
  bool nested = false;
  const void* targetKey = nullptr;
  std::optional<Ref<const Tracked>> writes;  // the owner of what it moves
  std::optional<Ref<const Tracked>> target;  // set with SetTarget
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

 protected:
  void MarkEnded();
};

class TweenNode final : public Node {
 public:
  TweenNode(std::unique_ptr<Channel> channel, double seconds);

  void Advance(double delta) override;
  void Complete() override;
  // Moves to `position` seconds after its own start, delay included; a sequence drives it so.
  void Seek(double position);
  // How long it takes, delay included.
  [[nodiscard]] double Span() const { return delay + duration; }

  double duration;
  Ease ease = Ease::OutQuad;

 private:
  void BeginOnce();
  void Finish();

  std::unique_ptr<Channel> channel_;
  bool finishing_ = false;
};

class SequenceNode final : public Node {
 public:
  SequenceNode() : Node(NodeKind::Sequence) {}

  void Advance(double delta) override;
  void Complete() override;
  void Kill() override;
  [[nodiscard]] bool Lost() const override;
  [[nodiscard]] bool Targets(const void* key) const override;

  // Parts are added only before the sequence starts; each tells in the log why it refuses.
  bool CanChange() const;
  void Place(double at, std::shared_ptr<TweenNode> tween);
  void PlaceInterval(double seconds);
  void PlaceCallback(std::function<void()> call);

  [[nodiscard]] double Duration() const { return duration_; }
  [[nodiscard]] double LastStart() const { return lastStart_; }

 private:
  struct Part {
    double at;
    std::shared_ptr<TweenNode> tween;  // or else
    std::function<void()> callback;
    bool done = false;
  };

  void Play(double position);
  void Finish();

  std::vector<Part> parts_;
  double duration_ = 0;
  double lastStart_ = 0;
  bool playing_ = false;
  bool completeRequested_ = false;
};

// A new tween in the current world. `writes` is the object or component that owns what the
// channel moves (its death stops the tween); `key` is what the tween is found by.
Tween StartTween(std::unique_ptr<Channel> channel, double duration, const Tracked* writes = nullptr,
                 const void* key = nullptr);

template <class T>
Tween StartValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, double duration,
                      const Tracked* writes = nullptr, const void* key = nullptr) {
  return StartTween(std::make_unique<ValueChannel<T>>(std::move(getter), std::move(setter), to), duration, writes, key);
}

}  // namespace detail
}  // namespace engine::tween
