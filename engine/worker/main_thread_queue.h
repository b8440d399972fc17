// Work handed to the main thread from any thread, run there in the order it was handed
// over. Each engine owns one queue (a system, created on first use), so an engine never
// runs another engine's work; the game's ThreadDispatcher drains it once per frame.
//
//   // main thread, when the SDK call is made:
//   auto toMain = MainThreadQueue::SenderForThisThread();
//   sdkThread.Post([toMain, id = unitId] { toMain.Enqueue([id] { OnAdLoaded(id); }); });
//
// Rules: Enqueue never waits for a drain (items run outside the queue's lock, so an item
// may wait on a thread that enqueues). An item enqueued by an item runs in the same drain,
// after the items that were waiting before it; an item enqueued by another thread while a
// drain runs waits for the next drain. A frame with nothing waiting costs one atomic load.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace engine {

class MainThreadQueue : public EngineSystem {
 public:
  using Item = std::function<void()>;

 private:
  struct State {
    std::mutex mutex;
    std::deque<Item> items;  // guarded by mutex
    bool closed = false;     // guarded by mutex: the engine is gone
    // The hint read without the lock: true only while `items` is empty. Written inside it.
    // Lines of its own (128 bytes: the prefetcher pulls cache lines in pairs): the main thread
    // polls it every frame while SDK threads take the lock.
    alignas(128) std::atomic<bool> empty{true};
    // Set once, at construction, by the thread that owns the engine.
    alignas(128) std::thread::id owner;
    // Touched only by the owner thread; a line of its own, away from `owner`, which every
    // Enqueue reads.
    alignas(128) bool draining = false;
    std::vector<Item> reentrant;
  };

 public:
  // Copyable; may travel to any thread and outlive the engine (items are dropped then).
  class Sender {
   public:
    Sender() = default;
    // Any thread. False (and the item is dropped) when the engine is gone or there is none.
    bool Enqueue(Item&& item) const { return state_ && Push(*state_, std::move(item)); }
    explicit operator bool() const { return state_ != nullptr; }
    bool operator==(const Sender& o) const { return state_ == o.state_; }

   private:
    friend class MainThreadQueue;
    explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  // Main thread (through Engine::System).
  MainThreadQueue();
  // Closes the queue: later Enqueues through a Sender drop their item.
  ~MainThreadQueue() override;

  // Any thread that holds this queue (the main thread holds its engine's).
  bool Enqueue(Item&& item) { return Push(*state_, std::move(item)); }
  Sender sender() const { return Sender(state_); }

  // The queue the calling thread hands its work to: its engine's on the main thread, the
  // one a WorkerThread was created for on that worker, otherwise none (an empty Sender).
  static Sender SenderForThisThread();
  // Binds a thread that the engine did not start to a queue (WorkerThread does this).
  static void BindThisThread(Sender home);
  // Enqueue on SenderForThisThread() without copying it (no shared count is touched, so SDK
  // threads do not contend on it). False when the thread has no queue or the engine is gone.
  static bool EnqueueFromThisThread(Item&& item);

  // Any thread; a stale answer delays an item by one drain at most.
  bool emptyHint() const { return state_->empty.load(std::memory_order_acquire); }

  // Main thread. Runs every waiting item through `run` (which may shield the drain from
  // the item's errors); items enqueued by those items run in this drain too.
  template <class Run>
  void Drain(Run&& run) {
    if (state_->empty.load(std::memory_order_acquire)) return;
    State& s = *state_;
    if (s.draining) return;  // an item that drains: what it enqueued runs in this drain anyway
    TakeWaiting();
    struct Draining {
      State& s;
      explicit Draining(State& st) : s(st) { s.draining = true; }
      ~Draining() { s.draining = false; }
    } draining(s);
    // Items enqueued by these go to `reentrant` and run after them, in this drain.
    for (auto& item : batch_)
      run(item);
    batch_.clear();
    while (!s.reentrant.empty()) {
      std::vector<Item> more = std::exchange(s.reentrant, {});
      for (auto& item : more)
        run(item);
    }
  }

 private:
  // Items travel by reference down to the deque: moving a std::function costs a call each time.
  static bool Push(State& s, Item&& item);
  // Moves the waiting items into batch_ and marks the queue empty.
  void TakeWaiting();

  std::shared_ptr<State> state_;
  std::deque<Item> batch_;
};

}  // namespace engine
