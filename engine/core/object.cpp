/*
 * Keeps the scene tree consistent as objects are switched, moved and given components. Links run
 * both ways, parent to child and back, and only a root holds the scene pointer. Whatever changes
 * an object's effective activity compares it before and after, and tells the world only when it
 * differs.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
  for (const Object* object = this; object != nullptr; object = object->parent_) {
    if (!object->activeSelf_) return false;
  }
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the flag changes but the effective state stays false, so the world
  // hears nothing.
  const bool before = ActiveInHierarchy();
  activeSelf_ = active;
  if (ActiveInHierarchy() != before) world_.HierarchyActivityChanged(*this, !before);
}

Object& Object::Root() {
  Object* object = this;
  while (object->parent_ != nullptr) object = object->parent_;
  return *object;
}

bool Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  // The walk starts at the new parent itself, so an object is also refused as its own parent.
  for (const Object* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
    if (ancestor == this) return false;
  }
  const bool wasActive = ActiveInHierarchy();
  // Pose and scene are read while the old links stand; afterwards they would be worked out through
  // the new parent.
  const glm::vec3 position = transform_.Position();
  const glm::quat rotation = transform_.Rotation();
  Scene* scene = GetScene();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  transform_.Changed();
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    scene_ = nullptr;
    if (parent_->destroying_) world_.Destroy(*this);
  } else {
    scene_ = scene;
  }
  // Moved out of a subtree on its way out: it is still doomed, so it is torn down on its own.
  if (destroying_ && (parent_ == nullptr || !parent_->destroying_)) world_.destroyObjects_.emplace_back(*this);
  if (keepWorldPose) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
  }
  if (ActiveInHierarchy() != wasActive) world_.HierarchyActivityChanged(*this, !wasActive);
  return true;
}

// "Panel/Button" takes the first live child named Panel, then looks for Button in it. A second
// Panel is not tried if that fails. An empty path gives this object.
Object* Object::FindChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty() && current != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* child : current->children_) {
      if (child->name_ == name && !child->destroying_) {
        next = child;
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

std::string Object::Path() const {
  return parent_ != nullptr ? parent_->Path() + "/" + name_ : name_;
}

Scene* Object::GetScene() const {
  const Object* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->scene_;
}

void Object::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  // A component added to an object on its way out counts as destroying from the start, so
  // GetComponent skips it.
  component->destroying_ = destroying_;
  components_.push_back(std::move(component));
  world_.Register(*components_.back());
}

}  // namespace engine
