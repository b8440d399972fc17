// The bridge from SDK threads to the main thread: any thread enqueues a work item, and the
// hidden "Thread Dispatcher" object runs every waiting item once per frame, in LateUpdate,
// in enqueue order. An item that throws is reported and the drain goes on.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/object.h"

namespace game {

class ThreadDispatcher : public engine::Component {
 public:
  using Action = std::function<void()>;

  // Creates the dispatcher object once (main thread). Calling it again while the object is
  // live does nothing; after the object was disabled it creates a new one.
  static void Initialize();
  // Any thread. Waits only while a drain holds the lock.
  static void Enqueue(Action action);

  // The hub's debug log, when it exists: returns true when the line was logged there (the
  // hub shows debug logs), false to fall back to the analytics error reports.
  static void SetHubDebugLog(std::function<bool(const std::string& line)> log);

  static bool isInitialized() { return isInitialized_; }
  static bool queueEmptyHint() { return adEventsQueueEmpty.load(std::memory_order_acquire); }
  // Runs the waiting items now; the object's LateUpdate calls it every frame.
  static void Drain();

 protected:
  void LateUpdate() override { Drain(); }
  void OnDisable() override { isInitialized_ = false; }

 private:
  static void Report(const std::string& message, const std::string& trace);

  static std::mutex lock_;
  // The thread inside Drain, which holds lock_; compared only by the thread itself.
  static std::atomic<std::thread::id> drainingThread_;
  static std::deque<Action> adEventsQueue;
  // A hint read without the lock: written only inside it, after the queue changed.
  static std::atomic<bool> adEventsQueueEmpty;
  static bool isInitialized_;
  static std::function<bool(const std::string&)> hubDebugLog_;
};

}  // namespace game
