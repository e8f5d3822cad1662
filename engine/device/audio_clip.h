#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {

class World;

// A sound: its name and length.
class AudioClip {
 public:
  AudioClip(std::string name, double length) : name_(std::move(name)), length_(length) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  // Seconds at pitch 1.
  [[nodiscard]] double Length() const { return length_; }

 private:
  std::string name_;
  double length_;
};

// One world's clips by resource name ("Sounds/Click").
class AudioClips : public WorldService<AudioClips> {
 public:
  // Replaces a clip of the same name. A negative or non-finite length is refused: null and an
  // error.
  std::shared_ptr<const AudioClip> Add(std::string name, double length);
  // The clip of that name, added with this length when there is none yet (templates and scenes
  // built again share their clips).
  std::shared_ptr<const AudioClip> FindOrAdd(const std::string& name, double length);
  // Null for an unknown name.
  [[nodiscard]] std::shared_ptr<const AudioClip> Find(std::string_view name) const;
  [[nodiscard]] bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
