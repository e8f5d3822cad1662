/*
 * Gives the physics tests their world helpers: placing objects with colliders and bodies, stepping
 * by exact physics steps and recording what objects hear. Listeners made through Listen share one
 * journal, so notices from different objects stay in the order they came. Tests step, then call
 * Take to read and clear that journal. Details that do not fit in a line of text stay with the
 * listener that heard them.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/world_fixture.h"

namespace physics_testing {

using engine::Collider;
using engine::Collision;
using engine::Object;
using engine::physics::BoxCollider;
using engine::physics::PhysicsWorld;
using engine::physics::Rigidbody;
using engine::physics::SphereCollider;

// Writes the physics notices its object hears ("enter:Ball", "exit:Ball", "hit:Ground", "break").
class Listener : public engine::Component {
 public:
  // Kept as a reference, so the journal has to be alive whenever a hook runs.
  explicit Listener(std::vector<std::string>& journal) : journal_(journal) {}

  std::vector<Collision> collisions;
  std::vector<float> breakForces;

 protected:
  void OnTriggerEnter(Collider& other) override { Note("enter:" + other.GetObject().Name()); }
  void OnTriggerExit(Collider& other) override { Note("exit:" + other.GetObject().Name()); }
  void OnCollisionEnter(const Collision& collision) override {
    Note("hit:" + collision.GetObject().Name());
    // A copy, so a test can look at the contacts after the step that made them.
    collisions.push_back(collision);
  }
  void OnJointBreak(float force) override {
    Note("break");
    breakForces.push_back(force);
  }

 private:
  // The hearer's name comes first: when a ball lands, its own line is "Ball hit:Ground" and the
  // ground's is "Ground hit:Ball".
  void Note(const std::string& what) { journal_.push_back(GetObject().Name() + " " + what); }
  std::vector<std::string>& journal_;
};

class PhysicsTest : public testing_support::WorldTest {
 protected:
  using Journal = std::vector<std::string>;

  // Physics steps: frames of exactly one fixed step each.
  void Steps(int count) { world().StepFrames(count, engine::Clock::kFixedDeltaTime); }
  // Hands over the lines and leaves an empty journal in one go.
  Journal Take() { return std::exchange(journal_, {}); }
  PhysicsWorld& Physics() { return PhysicsWorld::Of(world()); }

  // The position is in world space even under a parent: a wheel placed at x = 6 below a car at x =
  // 6 sits at the car, not at 12.
  Object& Place(const std::string& name, const glm::vec3& position, Object* parent = nullptr) {
    Object& object = Make(name, parent);
    object.GetTransform().SetPosition(position);
    return object;
  }
  BoxCollider& AddBox(Object& object, const glm::vec3& size, bool trigger = false) {
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }
  SphereCollider& AddSphere(Object& object, float radius, bool trigger = false) {
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetTrigger(trigger);
    return sphere;
  }
  Listener& Listen(Object& object) { return object.AddComponent<Listener>(journal_); }

  // A 20 x 1 x 20 floor whose top is at y = 0.
  Object& Ground() {
    Object& ground = Place("Ground", {0.f, -0.5f, 0.f});
    AddBox(ground, {20.f, 1.f, 20.f});
    return ground;
  }
  // A body of mass 1 with a unit box or a sphere of radius 0.5.
  Rigidbody& Crate(const std::string& name, const glm::vec3& position) {
    Object& object = Place(name, position);
    AddBox(object, glm::vec3(1.f));
    return object.AddComponent<Rigidbody>();
  }
  // Without gravity the ball stays where it is put until something moves it.
  Rigidbody& Ball(const std::string& name, const glm::vec3& position, bool gravity = true) {
    Object& object = Place(name, position);
    AddSphere(object, 0.5f);
    auto& body = object.AddComponent<Rigidbody>();
    body.SetUseGravity(gravity);
    return body;
  }

  Journal journal_;
};

}  // namespace physics_testing
