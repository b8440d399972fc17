// The thread a simulated SDK raises its callbacks on, in step with the engine's clock: an
// event is due at a time of the unscaled clock; in the frame's delivery step the main thread
// first runs the SDK's own bookkeeping for it, then hands the SDK side (the game's handlers)
// to the SDK's worker and waits until it has run there. So what a handler enqueues for the
// main thread is in place at the same point of the same frame in every run, and the thread
// sanitizer still sees every crossing.
//
//   sdk.Raise(0.5, "interstitial loaded",
//             [] { /* main thread: the SDK's state; false drops the event */ return true; },
//             [events] { events->OnAdLoadedEvent.Raise(unit, info); /* the SDK's thread */ });
//
// What onSdk captures must be safe on another thread: copies of values and the SDK's
// thread-safe event lists, never engine objects. A handler must not wait for the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class WorkerThread;
}

namespace sdk {

class SdkThread {
 public:
  // `name` names the worker in debuggers and the warnings ("applovin-sdk").
  explicit SdkThread(std::string name);
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Main thread. Raises an event `delay` unscaled seconds from now (never in this frame).
  void Raise(double delay, std::string what, std::function<bool()> onMain, std::function<void()> onSdk);
  // Main thread. Runs `fn` on the SDK's thread now and waits for it (bounded by the setting
  // "DeliveryTimeoutSeconds"); an error it throws is logged.
  void RunOnSdkThread(std::function<void()> fn, const std::string& what);
  // Any thread. Events that ran on the SDK's thread so far.
  uint64_t raised() const { return raised_.load(); }

 private:
  std::string name_;
  std::unique_ptr<engine::WorkerThread> worker_;
  std::atomic<uint64_t> raised_{0};
};

}  // namespace sdk
