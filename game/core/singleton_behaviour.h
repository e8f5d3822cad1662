#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace game {

// Base of the long-lived systems: the first instance of T in a world becomes Instance() and runs
// AfterInit; a later copy destroys its whole object while that instance lives.
template <class T>
class SingletonBehaviour : public engine::Component {
 public:
  // None until the first instance exists, and none again once it is destroyed (a later copy then
  // takes its place) — a destroyed system must not be reachable.
  static T* Instance() { return instance_.Get().Get(); }
  static void ClearInstance() { instance_.Get().Reset(); }

 protected:
  void OnCreate() final {
    engine::Ref<T>& registered = instance_.Get();
    if (registered) {
      GetWorld().Destroy(GetObject());
      return;
    }
    registered = engine::Ref<T>(static_cast<T*>(this));
    AfterInit();
  }

  // Keeps the object across scene loads unless a system says otherwise.
  virtual void AfterInit() { GetWorld().KeepAcrossScenes(GetObject()); }

 private:
  static inline const engine::WorldLocal<engine::Ref<T>> instance_;
};

}  // namespace game
