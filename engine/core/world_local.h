#pragma once

#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class World;

// Storage for everything the game would otherwise keep in statics: one slot per WorldLocal,
// created on first use and destroyed with its world.
class WorldLocals {
 public:
  struct Slot {
    virtual ~Slot() = default;
  };

  template <class T>
  T& Get(const void* key) {
    auto found = slots_.find(key);
    if (found == slots_.end()) {
      found = slots_.emplace(key, std::make_unique<Value<T>>()).first;
    }
    return static_cast<Value<T>&>(*found->second).value;
  }

  void Reset(const void* key) { slots_.erase(key); }
  void Clear() { slots_.clear(); }

 private:
  template <class T>
  struct Value final : Slot {
    T value{};
  };

  std::unordered_map<const void*, std::unique_ptr<Slot>> slots_;
};

WorldLocals& CurrentWorldLocals();
WorldLocals& LocalsOf(World& world);

// A value that exists once per world. Declare it where a static would stand (usually a static
// data member); the declaration itself holds nothing but its identity.
template <class T>
class WorldLocal {
 public:
  constexpr WorldLocal() = default;
  WorldLocal(const WorldLocal&) = delete;
  WorldLocal& operator=(const WorldLocal&) = delete;

  T& Get() const { return CurrentWorldLocals().Get<T>(this); }
  T& Get(World& world) const { return LocalsOf(world).Get<T>(this); }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }

  // Back to a default-made value in the current world.
  void Reset() const { CurrentWorldLocals().Reset(this); }

 private:
  // Keeps every WorldLocal at a distinct address even if T is empty.
  char identity_ = 0;
};

}  // namespace engine
