// The bridge from SDK threads to the main thread: any thread enqueues a work item, and the
// hidden "Thread Dispatcher" object runs every waiting item once per frame, in LateUpdate,
// in enqueue order. An item that throws is reported and the drain goes on.
//
// The queue is the engine's (engine/worker/main_thread_queue.h): items run outside its
// lock, so an item may wait on an SDK thread that enqueues, and a test's engine never runs
// another engine's items. An item enqueued by an item runs in the same drain; one enqueued
// by another thread during a drain runs in the next.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/object.h"
#include "engine/worker/main_thread_queue.h"

namespace game {

class ThreadDispatcher : public engine::Component {
 public:
  using Action = std::function<void()>;

  // Creates the dispatcher object of the current engine once (main thread). Calling it again
  // while the object is live does nothing; after the object was disabled it creates a new one.
  static void Initialize();
  // The main thread, or a thread the engine knows (a WorkerThread it created, or one bound
  // with engine::MainThreadQueue::BindThisThread). Never waits for a drain. From any other
  // thread it is a contract failure: carry a Sender() there instead.
  static void Enqueue(Action&& action);
  // Any thread (as Enqueue): queues `work` to run on `self` on the main thread if it still
  // lives then. A guarded item logs its own error ("Error in queued action: ...") where an
  // unguarded one is reported as the dispatcher's.
  template <class T>
  static void EnqueueFor(engine::Handle<T> self, std::type_identity_t<std::function<void(T&)>> work,
                         bool guarded = false) {
    Enqueue([self, work = std::move(work), guarded] {
      T* target = self.get();
      if (!target) return;
      if (guarded)
        RunGuarded([&] { work(*target); });
      else
        work(*target);
    });
  }
  // Runs `work`, logging what it throws instead of letting it reach the drain.
  static void RunGuarded(const std::function<void()>& work);
  // Main thread: the current engine's queue, for a thread the engine did not start.
  static engine::MainThreadQueue::Sender Sender();

  // Main thread: whether the current engine has a live dispatcher object.
  static bool isInitialized();
  static bool queueEmptyHint();
  // Main thread: runs the waiting items now; the object's LateUpdate does it every frame.
  static void Drain();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  static void Run(Action& item);
  static void Report(const std::string& message, const std::string& trace);

  // The engine's queue, looked up once: an empty frame is then one atomic load.
  engine::MainThreadQueue* queue_ = nullptr;
};

}  // namespace game
