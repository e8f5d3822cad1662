/*
 * Hands out objects by template path, taking a waiting one if it can and instantiating otherwise.
 * Each object built is remembered with its path, which is how a release finds the right waiting
 * list. Both lists hold weak handles, so dead entries are cleared out when spawning.
 */
#include "engine/core/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

const WorldLocal<ObjectPool> ObjectPool::pools_;

ObjectPool& ObjectPool::Current() { return pools_.Get(); }

Object* ObjectPool::Spawn(const std::string& path, Object* parent) {
  // Objects die with their scene; what is left of them is forgotten here.
  std::erase_if(made_, [](const Made& made) { return !made.object; });
  auto& waiting = waiting_[path];
  std::erase_if(waiting, [](const Ref<Object>& object) { return !object || object->IsDestroying(); });
  // The last one released is the first reused. It gets its parent before it is activated, so it
  // wakes in its new place, and it keeps its world pose.
  if (!waiting.empty()) {
    Object* object = waiting.back().Get();
    waiting.pop_back();
    object->SetParent(parent);
    object->SetActive(true);
    return object;
  }
  Object* object = World::Current().GetResources().Instantiate(path, parent);
  if (object != nullptr) made_.push_back(Made{*object, path});
  return object;
}

void ObjectPool::Release(Object& object) {
  const auto made = std::find_if(made_.begin(), made_.end(), [&](const Made& m) { return m.object == &object; });
  if (made == made_.end()) {
    LogWarning("[ObjectPool] \"" + object.Name() + "\" was not made by the pool; destroying it");
    World::Current().Destroy(object);
    return;
  }
  auto& waiting = waiting_[made->path];
  // A second release is ignored; listed twice, the same object would be handed to two callers.
  if (std::find(waiting.begin(), waiting.end(), &object) != waiting.end()) return;
  object.SetActive(false);
  waiting.emplace_back(object);
}

std::size_t ObjectPool::WaitingCount(const std::string& path) const {
  const auto found = waiting_.find(path);
  if (found == waiting_.end()) return 0;
  return static_cast<std::size_t>(std::count_if(found->second.begin(), found->second.end(),
                                                [](const Ref<Object>& object) { return static_cast<bool>(object); }));
}

}  // namespace engine
