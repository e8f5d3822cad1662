/*
 * Maps paths to template functions and builds object trees from them. Both ways to instantiate
 * share one build step and differ only in how the root is placed.
 */
#include "engine/core/resources.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// Registering a path again replaces its template.
void Resources::Register(std::string path, Template build) { templates_[std::move(path)] = std::move(build); }

std::vector<std::string> Resources::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, build] : templates_) paths.push_back(path);
  return paths;
}

Object* Resources::Instantiate(const std::string& path, Object* parent) {
  return Build(path, parent, [](Object&) {});
}

Object* Resources::Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                               Object* parent) {
  return Build(path, parent, [&](Object& root) {
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
  });
}

Object* Resources::Build(const std::string& path, Object* parent, const std::function<void(Object&)>& place) {
  // LogError writes to the current world, so the scope must come before the lookup.
  World::Scope scope(world_);
  const auto found = templates_.find(path);
  if (found == templates_.end()) {
    LogError("Resource '" + path + "' not found");
    return nullptr;
  }
  World::ConstructionBatch batch(world_);
  Object& root = found->second(world_);
  // The pose set by the template is kept as local to the parent. Placing comes afterwards, so a
  // given position and rotation hold in world space.
  if (parent != nullptr) root.SetParent(parent, false);
  place(root);
  return &root;
}

}  // namespace engine
