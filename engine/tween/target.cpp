#include "engine/tween/target.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine::tween {

Target::Target(const Transform& transform) : key_(&transform) {}
// The whole component's address, so a group is found whichever base it was named through.
Target::Target(const Component& component) : key_(dynamic_cast<const void*>(&component)) {}
Target::Target(const Object& object) : key_(&object) {}

}  // namespace engine::tween
