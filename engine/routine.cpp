/*
 * Runs nested coroutines as one chain and records what they wait for. Awaiting a child hands it
 * the parent's chain and resumes it inside await_suspend, with leaf on the innermost routine; a
 * wait goes through SetWait, which stores it on that chain.
 */
#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine_chain.h"

namespace engine {

// Swallowing the exception lets the coroutine reach its final suspend, so an awaiting parent sees
// it done and goes on.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("Routine stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  RoutineChain* chain = parent.promise().chain;
  h_.promise().chain = chain;
  h_.promise().parent = parent;
  chain->leaf = h_;
  h_.resume();
  // A stopped chain suspends for good; it is destroyed, never resumed.
  if (!chain->alive) return true;
  // The child ended without waiting: the parent is the leaf again, and false resumes it at once.
  if (h_.done()) {
    chain->leaf = parent;
    return false;
  }
  return true;
}

namespace detail {
bool SetWait(Routine::Handle h, WaitState wait) {
  RoutineChain* chain = h.promise().chain;
  if (!chain || !chain->alive) return false;
  Engine* e = Engine::Current();
  const auto& c = e->clock();
  wait.frame = c.frame;
  // A duration comes in and a clock value is stored: Wait(2) at game time 10 gives 12.
  if (wait.kind == WaitKind::kGameTime) wait.until += c.time;
  if (wait.kind == WaitKind::kRealTime) wait.until += c.realtime;
  chain->fixedMark = c.fixedSteps;
  chain->wait = std::move(wait);
  return true;
}
}  // namespace detail

WaitAwaiter Wait(double seconds) {
  return {{WaitKind::kGameTime, seconds, 0, {}}};
}
WaitAwaiter WaitRealtime(double seconds) {
  return {{WaitKind::kRealTime, seconds, 0, {}}};
}
WaitAwaiter NextFrame() {
  return {{WaitKind::kNextFrame, 0, 0, {}}};
}
WaitAwaiter EndOfFrame() {
  return {{WaitKind::kEndOfFrame, 0, 0, {}}};
}
WaitAwaiter FixedStep() {
  return {{WaitKind::kFixedStep, 0, 0, {}}};
}
WaitAwaiter Until(std::function<bool()> pred) {
  return {{WaitKind::kUntil, 0, 0, std::move(pred)}};
}

}  // namespace engine
