// A thread of its own that runs jobs one at a time, in the order they were posted. Stand-ins
// of outside services use it for the work real SDKs do off the main thread, and hand their
// results back through Deliveries (deliveries.h). It touches no game state. A job that
// hands work to the main thread (ThreadDispatcher::Enqueue) reaches the queue of the engine
// that created the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/worker/main_thread_queue.h"

namespace engine {

class WorkerThread {
 public:
  using Job = std::function<void(std::stop_token)>;

  // Starts the thread; `name` shows in debuggers (cut to 15 characters). Created on an
  // engine's main thread, its jobs hand main-thread work to that engine.
  explicit WorkerThread(std::string name);
  // Stops and joins (see Stop).
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Any thread. Queues a job; false (and the job is dropped) once the worker is stopping.
  bool Post(Job job);
  // Any thread but the worker's own. Asks the running job to stop through its stop token,
  // drops the queued ones and joins. Calling it twice is harmless.
  void Stop();

 private:
  void Run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::string name_;
  MainThreadQueue::Sender home_;
  std::jthread thread_;
};

}  // namespace engine
