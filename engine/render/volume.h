#pragma once

#include <algorithm>
#include <memory>

#include "engine/core/component.h"

namespace engine::render {

class VolumeProfile;

// Where a post-processing profile applies: everywhere when global, with a weight and a priority
// among overlapping volumes.
class Volume : public Component {
 public:
  [[nodiscard]] const std::shared_ptr<VolumeProfile>& Profile() const { return profile_; }
  void SetProfile(std::shared_ptr<VolumeProfile> profile) { profile_ = std::move(profile); }
  [[nodiscard]] bool IsGlobal() const { return isGlobal_; }
  void SetGlobal(bool global) { isGlobal_ = global; }
  // 0..1.
  [[nodiscard]] float Weight() const { return weight_; }
  void SetWeight(float weight) { weight_ = std::clamp(weight, 0.f, 1.f); }
  // The higher one wins where volumes overlap.
  [[nodiscard]] float Priority() const { return priority_; }
  void SetPriority(float priority) { priority_ = priority; }

 private:
  std::shared_ptr<VolumeProfile> profile_;
  bool isGlobal_ = true;
  float weight_ = 1;
  float priority_ = 0;
};

}  // namespace engine::render
