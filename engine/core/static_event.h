#pragma once

#include "engine/core/event_handlers.h"
#include "engine/core/world_local.h"

namespace engine {

// A class-wide event, declared on its sender as a static member. Its handlers live in the
// current world, so two worlds in one process never hear each other.
template <class... Args>
class StaticEvent {
 public:
  constexpr StaticEvent() = default;
  StaticEvent(const StaticEvent&) = delete;
  StaticEvent& operator=(const StaticEvent&) = delete;

  template <class T, class Method>
  void Add(T* object, Method method) const {
    handlers_.Get().Add(object, method);
  }
  template <class T, class Method>
  void Remove(T* object, Method method) const {
    handlers_.Get().Remove(object, method);
  }
  void Add(void (*function)(Args...)) const { handlers_.Get().Add(function); }
  void Remove(void (*function)(Args...)) const { handlers_.Get().Remove(function); }

  void Raise(Args... args) const { handlers_.Get().Raise(args...); }
  [[nodiscard]] std::size_t HandlerCount() const { return handlers_.Get().Count(); }
  void Clear() const { handlers_.Get().Clear(); }

 private:
  WorldLocal<EventHandlers<Args...>> handlers_;
};

}  // namespace engine
