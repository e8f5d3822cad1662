#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/property_sheet.h"

namespace engine::render {

// One effect of a profile ("Bloom", "ColorAdjustments", "Vignette", ...) with its parameters
// ("intensity", "tint", ...) and whether it takes part.
class VolumeComponent : public PropertySheet {
 public:
  explicit VolumeComponent(std::string type) : type_(std::move(type)) {}

  [[nodiscard]] const std::string& Type() const { return type_; }
  [[nodiscard]] bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }

 private:
  std::string type_;
  bool active_ = true;
};

// A named set of post-processing effects, at most one of each type.
class VolumeProfile {
 public:
  explicit VolumeProfile(std::string name) : name_(std::move(name)) {}

  [[nodiscard]] const std::string& Name() const { return name_; }

  // The effect of that type, added when the profile has none.
  VolumeComponent& Add(std::string_view type);
  [[nodiscard]] VolumeComponent* Find(std::string_view type);
  [[nodiscard]] const VolumeComponent* Find(std::string_view type) const;
  [[nodiscard]] bool Has(std::string_view type) const { return Find(type) != nullptr; }
  bool Remove(std::string_view type);
  [[nodiscard]] const std::vector<std::unique_ptr<VolumeComponent>>& Components() const { return components_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<VolumeComponent>> components_;
};

}  // namespace engine::render
