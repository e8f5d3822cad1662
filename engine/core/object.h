#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

// A node of the scene: name, tag, layer, active flag, parent and children, a transform and
// components. Objects are made by the world (World::CreateObject) and owned by it.
class Object : public Tracked {
 public:
  Object(World& world, std::string name);
  ~Object() override;

  [[nodiscard]] World& GetWorld() const { return world_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const;
  void SetActive(bool active);
  [[nodiscard]] bool IsDestroying() const { return destroying_; }

  [[nodiscard]] Transform& GetTransform() { return transform_; }
  [[nodiscard]] const Transform& GetTransform() const { return transform_; }

  [[nodiscard]] Object* Parent() const { return parent_; }
  [[nodiscard]] const std::vector<Object*>& Children() const { return children_; }
  [[nodiscard]] Object& Root();
  // Keeps the world pose unless told otherwise. Refuses to make an object its own ancestor.
  bool SetParent(Object* parent, bool keepWorldPose = true);
  // A child by path below this object ("Panel/Button"), active or not.
  [[nodiscard]] Object* FindChild(std::string_view path) const;
  // "Root/Child/Grandchild"
  [[nodiscard]] std::string Path() const;
  // The scene of the object's root: the active scene or the scene of kept objects.
  [[nodiscard]] Scene* GetScene() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->IsDestroying()) return typed;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->IsDestroying()) found.push_back(typed);
    }
    return found;
  }
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const Object& object) {
      found = object.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    VisitSubtree(includeInactive, [&](const Object& object) {
      for (T* typed : object.GetComponents<T>()) found.push_back(typed);
      return true;
    });
    return found;
  }
  // This object and its ancestors.
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
    for (const Object* object = this; object != nullptr; object = object->parent_) {
      if (!includeInactive && !object->ActiveInHierarchy()) continue;
      if (T* typed = object->GetComponent<T>()) return typed;
    }
    return nullptr;
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;

  void Attach(std::unique_ptr<Component> component);
  template <class Visit>
  void VisitSubtree(bool includeInactive, Visit&& visit) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    VisitFrom(*this, includeInactive, visit);
  }
  template <class Visit>
  static bool VisitFrom(const Object& object, bool includeInactive, Visit& visit) {
    if (!visit(object)) return false;
    for (const Object* child : object.children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (!VisitFrom(*child, includeInactive, visit)) return false;
    }
    return true;
  }

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  Transform transform_{*this};
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Scene* scene_ = nullptr;  // set on roots only
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
