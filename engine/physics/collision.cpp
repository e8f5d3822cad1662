/*
 * Resolves the other side of a collision through `collider`, which must not be null.
 */
#include "engine/physics/collision.h"

#include "engine/physics/collider.h"

namespace engine {

Object& Collision::GetObject() const { return collider->GetObject(); }

physics::Rigidbody* Collision::GetRigidbody() const { return collider->AttachedRigidbody(); }

}  // namespace engine
