#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

// Every tagged object of the loaded scenes, active or not, as it stood when filled: objects
// tagged later are not among them.
class TaggedObjects {
 public:
  void CacheAllTaggedObjects(engine::World& world);
  void ActivateByTag(const std::string& tag) const { SetActiveByTag(tag, true); }
  void DeactivateByTag(const std::string& tag) const { SetActiveByTag(tag, false); }

  std::map<std::string, std::vector<engine::Ref<engine::Object>>> taggedObjects;

 private:
  void SetActiveByTag(const std::string& tag, bool active) const;
};

}  // namespace game
