/*
 * Gives a component its access to the world: delayed calls, routines and enabling are forwarded to
 * the world, with the component itself passed along as owner. The world is reached through
 * object_, so these calls need a component already attached to an object.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // The flag changes before the world is told, so code run by Awaken or Deactivate already sees
  // the new state.
  enabled_ = enabled;
  World& world = GetWorld();
  if (enabled) {
    world.Awaken(*this);
  } else {
    world.Deactivate(*this, false);
  }
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> call) {
  World& world = GetWorld();
  // The due time is absolute: a delay of 2 at clock time 10 gives 12. A rate of 0 marks a call
  // that doesn't repeat.
  world.Invokes().Add(*this, name, world.GetClock().Time() + delay, 0, std::move(call));
}

void Component::InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> call) {
  World& world = GetWorld();
  world.Invokes().Add(*this, name, world.GetClock().Time() + delay, rate, std::move(call));
}

void Component::CancelInvoke(const std::string& name) { GetWorld().Invokes().Cancel(*this, name); }

void Component::CancelInvoke() { GetWorld().Invokes().CancelAll(*this); }

bool Component::IsInvoking(const std::string& name) const { return GetWorld().Invokes().IsInvoking(*this, name); }

bool Component::IsInvoking() const { return GetWorld().Invokes().IsInvoking(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
  World& world = GetWorld();
  const World::Scope scope(world);
  // An inactive object or a component being destroyed gets an error in the log and an empty
  // handle; the routine is dropped without being started.
  if (!object_->ActiveInHierarchy() || destroying_) {
    LogError("Routine couldn't be started because the object '" + object_->Name() + "' is inactive");
    return {};
  }
  return world.Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwnedBy(*this); }

}  // namespace engine
