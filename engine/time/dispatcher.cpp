/*
 * Drain swaps the queue out under the lock and runs the work unlocked, so work may enqueue more,
 * which waits for the next drain.
 */
#include "engine/time/dispatcher.h"

namespace engine {

void Dispatcher::Enqueue(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void Dispatcher::Drain() {
  std::vector<std::function<void()>> ready;
  {
    const std::lock_guard lock(mutex_);
    ready.swap(queue_);
  }
  for (auto& work : ready) work();
}

}  // namespace engine
