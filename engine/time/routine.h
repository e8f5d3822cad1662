#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class AsyncOperation;
class Clock;
class Component;
struct RoutineState;

// What a suspended routine waits for. Every wait lasts at least until the next frame, except
// waiting for a routine or an operation that has already finished.
struct RoutineWait {
  enum class Kind { None, Frame, GameSeconds, RealSeconds, Condition, EndOfFrame, FixedStep, Routine, Operation };
  Kind kind = Kind::None;
  long afterFrame = 0;
  double until = 0;
  std::function<bool()> condition;
  std::weak_ptr<RoutineState> routine;
  std::shared_ptr<const AsyncOperation> operation;
};

// A routine: a member function returning Routine that uses co_await on the waits below. Start it
// with Component::StartRoutine. Lambdas with captures must not be routines (the captures die
// with the lambda); member functions are safe because the routine stops with its component.
// gcc 12 destroys a temporary made inside a co_await operand twice, so a condition that captures
// anything with a destructor (a shared_ptr, a string, a Ref) is a named local before the co_await:
//   auto done = engine::WaitUntil([request] { return request->IsDone(); });
//   co_await done;
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct RoutineState {
  Routine::Handle handle;
  Ref<Component> owner;  // none once the owner is gone: the routine ends
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

// Names a started routine; awaiting it waits until that routine ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

  [[nodiscard]] bool IsRunning() const;
  [[nodiscard]] const std::weak_ptr<RoutineState>& State() const { return state_; }

  [[nodiscard]] bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(Routine::Handle waiting) const;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> state_;
};

// The waits. Each is awaited as `co_await WaitSeconds(1.0);`.
struct WaitAwaiter {
  RoutineWait wait;
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting);
  void await_resume() const noexcept {}
};
WaitAwaiter NextFrame();
WaitAwaiter WaitSeconds(double gameSeconds);
WaitAwaiter WaitRealSeconds(double realSeconds);
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
WaitAwaiter EndOfFrame();
WaitAwaiter NextFixedStep();
struct OperationAwaiter {
  std::shared_ptr<const AsyncOperation> operation;
  [[nodiscard]] bool await_ready() const noexcept;
  void await_suspend(Routine::Handle waiting) const;
  void await_resume() const noexcept {}
};
OperationAwaiter WaitFor(std::shared_ptr<const AsyncOperation> operation);

// The world's running routines, resumed by the frame loop.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler() { Clear(); }

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopOwnedBy(const Component& owner);

  void ResumeFrame(const Clock& clock);
  void ResumeFixedStep();
  void ResumeEndOfFrame();
  void Clear();
  [[nodiscard]] std::size_t Count() const { return routines_.size(); }

 private:
  template <class Ready>
  void ResumeWhere(Ready&& ready);
  void Resume(RoutineState& state);
  void Finish(RoutineState& state);

  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
