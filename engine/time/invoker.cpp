/*
 * Keeps a flat list of timed calls and runs those that are due. Cancelling only marks an entry,
 * and entries leave the list in the erase that ends RunDue, so a running call can cancel or add
 * others without disturbing the loop's indices.
 */
#include "engine/time/invoker.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

void Invoker::Add(Component& owner, std::string name, double dueTime, double repeatRate, std::function<void()> call) {
  calls_.push_back(Call{Ref<Component>(owner), std::move(name), dueTime, repeatRate, std::move(call)});
}

void Invoker::Cancel(const Component& owner, const std::string& name) {
  for (auto& call : calls_) {
    if (call.owner == &owner && call.name == name) call.cancelled = true;
  }
}

void Invoker::CancelAll(const Component& owner) {
  for (auto& call : calls_) {
    if (call.owner == &owner) call.cancelled = true;
  }
}

bool Invoker::IsInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
    return !call.cancelled && call.owner == &owner && call.name == name;
  });
}

bool Invoker::IsInvoking(const Component& owner) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& call) { return !call.cancelled && call.owner == &owner; });
}

void Invoker::RunDue(double now) {
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Index access: a call may add calls, which can move the vector.
    if (calls_[i].cancelled || !calls_[i].owner || calls_[i].dueTime > now) continue;
    // Copied out, because the call may add entries and move the vector while it runs.
    std::function<void()> call = calls_[i].call;
    if (calls_[i].repeatRate > 0) {
      // Steps from the due time rather than from now, which keeps the rhythm. A call runs at most
      // once per pass: due at 1 with a rate of 0.5, a pass at 2.2 runs it once and leaves it due
      // at 1.5.
      calls_[i].dueTime += calls_[i].repeatRate;
    } else {
      // Marked before the call runs, so IsInvoking no longer counts this entry from inside it.
      calls_[i].cancelled = true;
    }
    call();
  }
  std::erase_if(calls_, [](const Call& call) { return call.cancelled || !call.owner; });
}

}  // namespace engine
