#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from other threads to the world's main thread; drained once per frame.
class Dispatcher {
 public:
  void Enqueue(std::function<void()> work);
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
