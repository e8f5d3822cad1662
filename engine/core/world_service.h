#pragma once

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace engine {

// Base of an engine system that exists once per world (tweens, the render pipeline, the audio
// log...): reached as T::Of(world) or T::Current() and made on first use. A T that needs its
// world defines `void OnAttach(World&)` (befriend WorldService<T> if it is not public); frame
// hooks added through AddFrameHook go with the service.
template <class T>
class WorldService {
 public:
  static T& Of(World& world) {
    T& service = instance_.Get(world);
    if (service.world_ == nullptr) {
      service.world_ = &world;
      if constexpr (requires(T& t) { t.OnAttach(world); }) service.OnAttach(world);
    }
    return service;
  }
  static T& Current() { return Of(World::Current()); }

  WorldService(const WorldService&) = delete;
  WorldService& operator=(const WorldService&) = delete;

 protected:
  WorldService() = default;
  // A world drops its locals while its frame hooks still exist, so this is safe at its end too.
  ~WorldService() {
    for (const int hook : hooks_) world_->RemoveFrameHook(hook);
  }

  [[nodiscard]] World& GetWorld() const { return *world_; }
  void AddFrameHook(FramePhase phase, std::function<void()> run) { hooks_.push_back(world_->AddFrameHook(phase, std::move(run))); }

 private:
  static inline const WorldLocal<T> instance_;
  World* world_ = nullptr;
  std::vector<int> hooks_;
};

}  // namespace engine
