// Routines: C++20 coroutines owned by a component, resumed by the engine in the frame's
// routine slot (after Update). A routine runs at once until its first wait.
//
//   Routine Blink() {
//     while (true) { light->SetActive(!light->activeSelf()); co_await Wait(0.5f); }
//   }
//   StartRoutine(Blink());
//
// Awaiting a child routine runs it at once; a child that finishes without waiting lets
// the parent go on without suspending, so long chains of such children do not grow the
// stack. A stopped routine is never resumed again: its frames are destroyed at a safe point.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineChain;

enum class WaitKind { kNone, kNextFrame, kGameTime, kRealTime, kUntil, kEndOfFrame, kFixedStep };

class Routine {
 public:
  struct promise_type {
    RoutineChain* chain = nullptr;
    std::coroutine_handle<promise_type> parent;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

  // Awaiting a child routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Identifies a started routine for StopRoutine; a default handle stops nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// The wait a routine chain is suspended on.
struct WaitState {
  WaitKind kind = WaitKind::kNone;
  double until = 0;    // clock value to reach (game or real time)
  uint64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
};

namespace detail {
// Records the wait on the awaiting routine's chain; returns false when the chain is
// already stopped (so the caller suspends and is destroyed, never resumed).
bool SetWait(Routine::Handle h, WaitState wait);
}  // namespace detail

struct WaitAwaiter {
  WaitState wait;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    detail::SetWait(h, std::move(wait));
    return true;
  }
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of scaled game time have passed (stands still while the time scale is 0).
WaitAwaiter Wait(double seconds);
// Resumes once `seconds` of unscaled real time have passed.
WaitAwaiter WaitRealtime(double seconds);
// Resumes in the next frame's routine slot.
WaitAwaiter NextFrame();
// Resumes at the end of this frame, after rendering.
WaitAwaiter EndOfFrame();
// Resumes after the next fixed step.
WaitAwaiter FixedStep();
// Resumes in the first routine slot, from the next frame on, in which `pred` is true.
WaitAwaiter Until(std::function<bool()> pred);

}  // namespace engine
