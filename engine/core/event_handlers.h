#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

// An ordered list of handlers. A member handler is identified by its object and member
// function, so a listener removes exactly its own; the same handler added twice runs twice.
template <class... Args>
class EventHandlers {
 public:
  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    handlers_.push_back(std::make_shared<Member<T, void (T::*)(Args...)>>(object, method));
  }
  template <class T>
  void Add(const T* object, void (T::*method)(Args...) const) {
    handlers_.push_back(std::make_shared<Member<const T, void (T::*)(Args...) const>>(object, method));
  }
  void Add(void (*function)(Args...)) { handlers_.push_back(std::make_shared<Free>(function)); }

  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    RemoveLast(Member<T, void (T::*)(Args...)>(object, method));
  }
  template <class T>
  void Remove(const T* object, void (T::*method)(Args...) const) {
    RemoveLast(Member<const T, void (T::*)(Args...) const>(object, method));
  }
  void Remove(void (*function)(Args...)) { RemoveLast(Free(function)); }

  // Handlers added while raising wait for the next raise; handlers removed while raising are
  // skipped, since their owner may be on its way out.
  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& handler : snapshot) {
      if (!handler->removed) handler->Call(args...);
    }
  }

  [[nodiscard]] std::size_t Count() const { return handlers_.size(); }
  void Clear() {
    for (auto& handler : handlers_) handler->removed = true;
    handlers_.clear();
  }

 private:
  struct Handler {
    virtual ~Handler() = default;
    virtual void Call(Args... args) const = 0;
    [[nodiscard]] virtual bool Same(const Handler& other) const = 0;
    bool removed = false;
  };

  template <class T, class Method>
  struct Member final : Handler {
    Member(T* o, Method m) : object(o), method(m) {}
    void Call(Args... args) const override { (object->*method)(args...); }
    [[nodiscard]] bool Same(const Handler& other) const override {
      const auto* same = dynamic_cast<const Member*>(&other);
      return same != nullptr && same->object == object && same->method == method;
    }
    T* object;
    Method method;
  };

  struct Free final : Handler {
    explicit Free(void (*f)(Args...)) : function(f) {}
    void Call(Args... args) const override { function(args...); }
    [[nodiscard]] bool Same(const Handler& other) const override {
      const auto* same = dynamic_cast<const Free*>(&other);
      return same != nullptr && same->function == function;
    }
    void (*function)(Args...);
  };

  // Like removing a delegate: the most recently added matching handler goes.
  void RemoveLast(const Handler& probe) {
    const auto found = std::find_if(handlers_.rbegin(), handlers_.rend(),
                                    [&](const auto& handler) { return handler->Same(probe); });
    if (found == handlers_.rend()) return;
    (*found)->removed = true;
    handlers_.erase(std::next(found).base());
  }

  std::vector<std::shared_ptr<Handler>> handlers_;
};

}  // namespace engine
