/*
 * Walks the scene trees, files tagged objects under their tags, and later switches a whole group
 * on or off by its tag.
 */
#include "game/online/world/tagged_objects.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

namespace {
void Visit(engine::Object& object, std::map<std::string, std::vector<engine::Ref<engine::Object>>>& found) {
  if (!object.Tag().empty() && object.Tag() != "Untagged") found[object.Tag()].emplace_back(object);
  // Children are visited whatever the parent's own tag is, so a tagged object under an untagged
  // one is still found.
  for (engine::Object* child : object.Children()) Visit(*child, found);
}
}  // namespace

void TaggedObjects::CacheAllTaggedObjects(engine::World& world) {
  for (engine::Object* root : world.RootObjects()) Visit(*root, taggedObjects);
}

void TaggedObjects::SetActiveByTag(const std::string& tag, bool active) const {
  const auto found = taggedObjects.find(tag);
  if (found == taggedObjects.end()) return;
  for (const auto& object : found->second) {
    // An object may have been destroyed since the walk, so its reference is tested first.
    if (object) object->SetActive(active);
  }
}

}  // namespace game
