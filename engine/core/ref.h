#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref can point to: carries the flag that Refs read.
class Tracked {
 public:
  Tracked() : alive_(std::make_shared<bool>(true)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { *alive_ = false; }

  [[nodiscard]] std::shared_ptr<const bool> AliveFlag() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// A weak handle to an Object or Component: reads as none once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target)          // NOLINT(google-explicit-constructor)
      : target_(target), alive_(target != nullptr ? target->AliveFlag() : nullptr) {}
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] T* Get() const { return alive_ != nullptr && *alive_ ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace engine
