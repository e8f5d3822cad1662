/*
 * Runs coroutines as cooperative routines: a co_await stores a RoutineWait in the waiting
 * coroutine's promise, and the scheduler's passes test those waits and resume the routines whose
 * wait is met. Start takes the handle out of the Routine and runs it at once to its first wait;
 * later ResumeFrame, ResumeFixedStep and ResumeEndOfFrame serve their own kinds of wait through
 * ResumeWhere. The scheduler owns started coroutines and Finish destroys them, while a
 * RoutineHandle only watches the shared state weakly. Stopping a routine that is executing just
 * flags it, and Resume finishes it once it suspends.
 */
#include "engine/time/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/time/async_operation.h"
#include "engine/time/clock.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  // A routine not yet released still owns its frame and frees it here; without this check,
  // self-assignment would keep a handle to a destroyed frame.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
  const auto state = state_.lock();
  return state != nullptr && !state->finished;
}

void RoutineHandle::await_suspend(Routine::Handle waiting) const {
  RoutineWait& wait = waiting.promise().wait;
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::Routine;
  wait.routine = state_;
}

namespace {
WaitAwaiter MakeWait(RoutineWait::Kind kind) {
  WaitAwaiter awaiter;
  awaiter.wait.kind = kind;
  return awaiter;
}
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle waiting) {
  const Clock& clock = World::Current().GetClock();
  wait.afterFrame = clock.FrameCount();
  // The length becomes a deadline at the co_await, not when the awaiter was made: WaitSeconds(0.5)
  // awaited at game time 2.0 ends at 2.5.
  if (wait.kind == RoutineWait::Kind::GameSeconds) wait.until += clock.Time();
  if (wait.kind == RoutineWait::Kind::RealSeconds) wait.until += clock.UnscaledTime();
  waiting.promise().wait = std::move(wait);
}

WaitAwaiter NextFrame() { return MakeWait(RoutineWait::Kind::Frame); }

WaitAwaiter WaitSeconds(double gameSeconds) {
  WaitAwaiter awaiter = MakeWait(RoutineWait::Kind::GameSeconds);
  awaiter.wait.until = gameSeconds;
  return awaiter;
}

WaitAwaiter WaitRealSeconds(double realSeconds) {
  WaitAwaiter awaiter = MakeWait(RoutineWait::Kind::RealSeconds);
  awaiter.wait.until = realSeconds;
  return awaiter;
}

WaitAwaiter WaitUntil(std::function<bool()> condition) {
  WaitAwaiter awaiter = MakeWait(RoutineWait::Kind::Condition);
  awaiter.wait.condition = std::move(condition);
  return awaiter;
}

WaitAwaiter WaitWhile(std::function<bool()> condition) {
  // As with WaitUntil, the condition is first tested in a later frame, even if it would already
  // let the routine go on.
  return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

WaitAwaiter EndOfFrame() { return MakeWait(RoutineWait::Kind::EndOfFrame); }
WaitAwaiter NextFixedStep() { return MakeWait(RoutineWait::Kind::FixedStep); }

bool OperationAwaiter::await_ready() const noexcept { return operation == nullptr || operation->IsDone(); }

void OperationAwaiter::await_suspend(Routine::Handle waiting) const {
  RoutineWait& wait = waiting.promise().wait;
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::Operation;
  wait.operation = operation;
}

OperationAwaiter WaitFor(std::shared_ptr<const AsyncOperation> operation) {
  return OperationAwaiter{std::move(operation)};
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto state = std::make_shared<RoutineState>();
  state->handle = routine.Release();
  state->owner = Ref<Component>(owner);
  if (!state->handle) return {};
  // Listed before its first run, so that code in that run can already reach it through StopOwnedBy
  // or Clear.
  routines_.push_back(state);
  RoutineHandle handle(state);
  Resume(*state);
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  const auto state = handle.State().lock();
  if (state == nullptr || state->finished) return;
  state->stopRequested = true;
  if (!state->running) Finish(*state);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  for (const auto& state : std::vector(routines_)) {
    if (state->owner == &owner && !state->finished) Stop(RoutineHandle(state));
  }
}

void RoutineScheduler::Resume(RoutineState& state) {
  state.running = true;
  state.handle.resume();
  state.running = false;
  // The final suspend keeps the frame after the body has ended, so the promise can still be read
  // here.
  if (const std::exception_ptr error = state.handle.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      LogError(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
      LogError("Routine stopped by an unknown error");
    }
    Finish(state);
    return;
  }
  if (state.handle.done() || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
  if (state.finished) return;
  // Set before the frame goes, since destroying it runs the destructors of the routine's locals,
  // which may call back into the scheduler.
  state.finished = true;
  if (state.handle) {
    state.handle.destroy();
    state.handle = {};
  }
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready&& ready) {
  // Walks a copy, because a resumed routine may start others or clear the list. Those started
  // meanwhile have already run to their first wait and are not tested in this pass.
  for (const auto& state : std::vector(routines_)) {
    if (state->finished) continue;
    if (!state->owner) {
      Finish(*state);
      continue;
    }
    if (ready(state->handle.promise().wait)) Resume(*state);
  }
  // Finished routines leave the list only here or in Clear, so Count can include them until a pass
  // ends.
  std::erase_if(routines_, [](const auto& state) { return state->finished; });
}

void RoutineScheduler::ResumeFrame(const Clock& clock) {
  const long frame = clock.FrameCount();
  ResumeWhere([&](const RoutineWait& wait) {
    using Kind = RoutineWait::Kind;
    switch (wait.kind) {
      case Kind::None: return true;
      // A wait made in frame 7 is met in frame 8 at the earliest.
      case Kind::Frame: return frame > wait.afterFrame;
      case Kind::GameSeconds: return frame > wait.afterFrame && clock.Time() + 1e-9 >= wait.until;
      case Kind::RealSeconds: return frame > wait.afterFrame && clock.UnscaledTime() + 1e-9 >= wait.until;
      case Kind::Condition: return frame > wait.afterFrame && wait.condition();
      case Kind::Routine: {
        const auto other = wait.routine.lock();
        // There is no frame test, so a waiter listed after the routine it awaits can go on in the
        // same pass, and one listed before it goes on in the next.
        return other == nullptr || other->finished;
      }
      case Kind::Operation: return wait.operation == nullptr || wait.operation->IsDone();
      case Kind::EndOfFrame:
      case Kind::FixedStep: return false;
    }
    return false;
  });
}

void RoutineScheduler::ResumeFixedStep() {
  ResumeWhere([](const RoutineWait& wait) { return wait.kind == RoutineWait::Kind::FixedStep; });
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumeWhere([](const RoutineWait& wait) { return wait.kind == RoutineWait::Kind::EndOfFrame; });
}

void RoutineScheduler::Clear() {
  for (const auto& state : routines_) {
    // A running routine (it quit the world) cannot be destroyed under itself; it ends as it suspends.
    if (state->running) {
      state->stopRequested = true;
    } else {
      Finish(*state);
    }
  }
  // The state of a routine still on the stack outlives this, held by Start's local pointer or the
  // copy in ResumeWhere.
  routines_.clear();
}

}  // namespace engine
