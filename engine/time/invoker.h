#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;

// Delayed calls by name, on game time, owned by a component.
class Invoker {
 public:
  void Add(Component& owner, std::string name, double dueTime, double repeatRate, std::function<void()> call);
  void Cancel(const Component& owner, const std::string& name);
  void CancelAll(const Component& owner);
  [[nodiscard]] bool IsInvoking(const Component& owner, const std::string& name) const;
  [[nodiscard]] bool IsInvoking(const Component& owner) const;

  // Runs the calls due at `now` that existed when the pass began.
  void RunDue(double now);

 private:
  struct Call {
    Ref<Component> owner;  // none once the owner is gone: its calls are dropped
    std::string name;
    double dueTime;
    double repeatRate;  // 0: once
    std::function<void()> call;
    bool cancelled = false;
  };

  std::vector<Call> calls_;
};

}  // namespace engine
