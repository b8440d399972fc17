#include "engine/worker/main_thread_queue.h"

namespace engine {

namespace {
thread_local MainThreadQueue::Sender tHome;
}  // namespace

MainThreadQueue::MainThreadQueue() : state_(std::make_shared<State>()) {
  state_->owner = std::this_thread::get_id();
}

MainThreadQueue::~MainThreadQueue() {
  std::deque<Item> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    dropped.swap(state_->items);
  }
  // Items are destroyed here, on the main thread, with what they captured.
}

bool MainThreadQueue::Push(State& s, Item&& item) {
  // An item enqueueing from inside the drain: the owner thread alone touches these.
  if (std::this_thread::get_id() == s.owner && s.draining) {
    s.reentrant.push_back(std::move(item));
    return true;
  }
  std::lock_guard lock(s.mutex);
  if (s.closed) return false;
  s.items.push_back(std::move(item));
  // Writing only when it changes keeps the hint's cache line quiet under a burst of events.
  if (s.empty.load(std::memory_order_relaxed)) s.empty.store(false, std::memory_order_release);
  return true;
}

MainThreadQueue::Sender MainThreadQueue::SenderForThisThread() {
  if (Engine* e = Engine::Current()) return e->System<MainThreadQueue>().sender();
  return tHome;
}

void MainThreadQueue::BindThisThread(Sender home) {
  tHome = std::move(home);
}

bool MainThreadQueue::EnqueueFromThisThread(Item&& item) {
  if (Engine* e = Engine::Current()) return e->System<MainThreadQueue>().Enqueue(std::move(item));
  return tHome.Enqueue(std::move(item));
}

void MainThreadQueue::TakeWaiting() {
  std::lock_guard lock(state_->mutex);
  batch_.swap(state_->items);
  state_->empty.store(true, std::memory_order_release);
}

}  // namespace engine
