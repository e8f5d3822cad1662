#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine::ui {

// A widget's event. Persistent listeners are the ones a scene builder wires, like listeners saved
// with the scene: RemoveAllListeners leaves them. Run-time listeners are added by the game, either
// as object + member function (removed by the same pair) or as a function with an id.
// Invoke runs the persistent listeners, then the run-time ones, each in the order added.
template <class... Args>
class UiEvent {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  void AddPersistentListener(std::function<void(Args...)> call) {
    persistent_.push_back(std::make_shared<Function>(0, std::move(call)));
  }
  template <class T>
  void AddPersistentListener(T* object, void (T::*method)(Args...)) {
    persistent_.push_back(std::make_shared<Member<T>>(object, method));
  }

  template <class T>
  void AddListener(T* object, void (T::*method)(Args...)) {
    runtime_.push_back(std::make_shared<Member<T>>(object, method));
  }
  // Every run-time listener with this object and method goes, so a listener added twice by mistake
  // does not keep running after its owner removed it.
  template <class T>
  void RemoveListener(T* object, void (T::*method)(Args...)) {
    const Member<T> probe(object, method);
    RemoveWhere([&](const Listener& listener) { return listener.Same(probe); });
  }

  int AddListener(std::function<void(Args...)> call) {
    const int id = nextId_++;
    runtime_.push_back(std::make_shared<Function>(id, std::move(call)));
    return id;
  }
  void RemoveListener(int id) {
    if (id <= 0) return;
    RemoveWhere([id](const Listener& listener) { return listener.id == id; });
  }

  void RemoveAllListeners() {
    RemoveWhere([](const Listener&) { return true; });
  }

  // Listeners added while invoking wait for the next invoke; listeners removed while invoking are
  // skipped, since their owner may be on its way out. A member listener whose component or object
  // is gone is skipped too.
  void Invoke(Args... args) const {
    // A listener may free what the arguments refer to (a field's own text, when it quits the app),
    // so the later ones are handed copies.
    const std::tuple<std::decay_t<Args>...> kept(args...);
    auto snapshot = persistent_;
    snapshot.insert(snapshot.end(), runtime_.begin(), runtime_.end());
    for (const auto& listener : snapshot) {
      if (!listener->removed) std::apply([&](const auto&... values) { listener->Call(values...); }, kept);
    }
  }

 private:
  struct Listener {
    explicit Listener(int listenerId) : id(listenerId) {}
    virtual ~Listener() = default;
    virtual void Call(Args... args) const = 0;
    [[nodiscard]] virtual bool Same(const Listener& /*other*/) const { return false; }
    int id;
    bool removed = false;
  };

  struct Function final : Listener {
    Function(int listenerId, std::function<void(Args...)> f) : Listener(listenerId), call(std::move(f)) {}
    void Call(Args... args) const override {
      if (call) call(args...);
    }
    std::function<void(Args...)> call;
  };

  // A component or object is held as a Ref, so a listener whose owner is gone is skipped.
  template <class T>
  struct Member final : Listener {
    Member(T* o, void (T::*m)(Args...)) : Listener(0), object(o), method(m) {}
    void Call(Args... args) const override {
      if (T* live = Target()) (live->*method)(args...);
    }
    [[nodiscard]] bool Same(const Listener& other) const override {
      const auto* same = dynamic_cast<const Member*>(&other);
      return same != nullptr && same->Target() == Target() && same->method == method;
    }
    [[nodiscard]] T* Target() const {
      if constexpr (std::is_base_of_v<Tracked, T>) {
        return object.Get();
      } else {
        return object;
      }
    }
    std::conditional_t<std::is_base_of_v<Tracked, T>, Ref<T>, T*> object;
    void (T::*method)(Args...);
  };

  template <class Match>
  void RemoveWhere(Match&& match) {
    std::erase_if(runtime_, [&](const std::shared_ptr<Listener>& listener) {
      if (!match(*listener)) return false;
      listener->removed = true;
      return true;
    });
  }

  std::vector<std::shared_ptr<Listener>> persistent_;
  std::vector<std::shared_ptr<Listener>> runtime_;
  int nextId_ = 1;
};

}  // namespace engine::ui
