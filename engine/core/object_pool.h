#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/world_local.h"

namespace engine {

class Object;
class World;

// Reuses objects built from a template path instead of building them again. A released object
// waits inactive, still under its parent; a spawned one comes back active under the parent asked.
class ObjectPool {
 public:
  // The current world's pool.
  static ObjectPool& Current();

  // Null (and the resources' error) for an unknown path.
  Object* Spawn(const std::string& path, Object* parent = nullptr);
  // At once. An object the pool did not make is destroyed, with a warning.
  void Release(Object& object);

  [[nodiscard]] std::size_t WaitingCount(const std::string& path) const;

 private:
  struct Made {
    Ref<Object> object;
    std::string path;
  };

  std::map<std::string, std::vector<Ref<Object>>> waiting_;
  std::vector<Made> made_;

  static const WorldLocal<ObjectPool> pools_;
};

}  // namespace engine
