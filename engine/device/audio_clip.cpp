/*
 * Keeps a world's clips in a name-ordered map of shared pointers, so replacing an entry leaves
 * holders of the earlier clip with a valid object.
 */
#include "engine/device/audio_clip.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/world.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClips::Add(std::string name, double length) {
  // NaN compares false with 0, so the sign test alone would let it through; a length of exactly 0
  // is accepted.
  if (!std::isfinite(length) || length < 0) {
    LogError(fmt::format("Audio clip \"{}\" refused: length {} s", name, length));
    return nullptr;
  }
  // The clip takes a copy of the name, because the next statement moves the original into the map
  // key.
  auto clip = std::make_shared<const AudioClip>(name, length);
  clips_[std::move(name)] = clip;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::FindOrAdd(const std::string& name, double length) {
  if (auto found = Find(name)) return found;
  return Add(name, length);
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name) const {
  const auto found = clips_.find(name);
  return found != clips_.end() ? found->second : nullptr;
}

std::vector<std::string> AudioClips::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace engine
