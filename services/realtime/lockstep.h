#pragma once

#include <functional>
#include <vector>

#include "engine/core/world.h"

namespace services {

class LocalRoomService;

// The process's phones and their room service moved together: every world steps, then the
// service, so what one frame sends arrives at the next frame of any world.
class Lockstep {
 public:
  explicit Lockstep(LocalRoomService& service) : service_(service) {}

  void Add(engine::World& world);
  // The world stops stepping, like a frozen or dead phone; the service drops it in time.
  void Remove(const engine::World& world);
  [[nodiscard]] bool Steps(const engine::World& world) const;

  // One frame of any length.
  void Frame(double seconds = engine::World::kDefaultFrame);
  void Frames(int count, double frame = engine::World::kDefaultFrame);
  // Whole frames; a partial frame at the end runs at its own length.
  void Seconds(double seconds, double frame = engine::World::kDefaultFrame);
  // Frames until done holds; false when it never did within the limit.
  bool Until(const std::function<bool()>& done, int limit = 600, double frame = engine::World::kDefaultFrame);

 private:
  LocalRoomService& service_;
  std::vector<engine::World*> worlds_;
};

}  // namespace services
