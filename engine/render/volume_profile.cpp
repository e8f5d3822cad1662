/*
 * Keeps a list of effects that is searched linearly by type. Add inserts only after Find has found
 * none, which keeps types unique. Each effect is held by its own pointer, so a reference from Add
 * stays valid while the list grows, until that effect is removed.
 */
#include "engine/render/volume_profile.h"

#include <algorithm>
#include <utility>

namespace engine::render {

VolumeComponent& VolumeProfile::Add(std::string_view type) {
  if (VolumeComponent* existing = Find(type)) return *existing;
  return *components_.emplace_back(std::make_unique<VolumeComponent>(std::string(type)));
}

VolumeComponent* VolumeProfile::Find(std::string_view type) {
  // The const overload does the search; the cast only gives back the access this non-const profile
  // already has.
  return const_cast<VolumeComponent*>(std::as_const(*this).Find(type));
}

const VolumeComponent* VolumeProfile::Find(std::string_view type) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [&](const auto& component) { return component->Type() == type; });
  return found != components_.end() ? found->get() : nullptr;
}

bool VolumeProfile::Remove(std::string_view type) {
  return std::erase_if(components_, [&](const auto& component) { return component->Type() == type; }) > 0;
}

}  // namespace engine::render
