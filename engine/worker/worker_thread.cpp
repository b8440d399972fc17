/*
 * Runs posted jobs one at a time on a thread it owns. Post appends under the mutex and wakes Run,
 * which takes a job out under the lock but calls it unlocked, so a job may itself call Post.
 */
#include "engine/worker/worker_thread.h"

#include <pthread.h>

#include <utility>

namespace engine {

WorkerThread::WorkerThread(std::string name)
    : name_(std::move(name)), home_(MainThreadQueue::SenderForThisThread()) {
  // Started last, once home_ has been captured on the creating thread; Run binds that queue to the
  // new thread.
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

WorkerThread::~WorkerThread() {
  Stop();
}

bool WorkerThread::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerThread::Stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  thread_.request_stop();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Dropped jobs are destroyed here, on the stopping thread, after the worker is gone.
  dropped.clear();
}

void WorkerThread::Run(std::stop_token stop) {
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  MainThreadQueue::BindThisThread(home_);
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
      // A stop wins over jobs still queued.
      if (stop.stop_requested() || jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job(stop);
  }
}

}  // namespace engine
