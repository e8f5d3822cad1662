/*
 * Moves a set of worlds and their room service through time together. Frames, Seconds and Until
 * all come down to Frame, so the order set there holds for a run of any length.
 */
#include "services/realtime/lockstep.h"

#include <algorithm>

#include "engine/core/world.h"
#include "services/realtime/local_room_service.h"

namespace services {

void Lockstep::Add(engine::World& world) {
  if (!Steps(world)) worlds_.push_back(&world);
}

void Lockstep::Remove(const engine::World& world) { std::erase(worlds_, &world); }

bool Lockstep::Steps(const engine::World& world) const {
  return std::find(worlds_.begin(), worlds_.end(), &world) != worlds_.end();
}

void Lockstep::Frame(double seconds) {
  for (engine::World* world : worlds_) world->Step(seconds);
  service_.Tick(seconds);
}

void Lockstep::Frames(int count, double frame) {
  for (int i = 0; i < count; ++i) Frame(frame);
}

void Lockstep::Seconds(double seconds, double frame) {
  // At least one frame runs, even for 0 seconds. 0.05 seconds at a frame of 0.02 runs 0.02, 0.02
  // and 0.01.
  double left = seconds;
  do {
    const double step = std::min(frame, left);
    Frame(step > 0 ? step : frame);
    left -= step;
  } while (left > 1e-9);
}

bool Lockstep::Until(const std::function<bool()>& done, int limit, double frame) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    Frame(frame);
  }
  return done();
}

}  // namespace services
