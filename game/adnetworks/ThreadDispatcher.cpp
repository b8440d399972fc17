#include "game/adnetworks/ThreadDispatcher.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "sdk/analytics/AppMetrica.h"
#include "sdk/analytics/GameAnalytics.h"

namespace game {

std::mutex ThreadDispatcher::lock_;
std::atomic<std::thread::id> ThreadDispatcher::drainingThread_{};
std::deque<ThreadDispatcher::Action> ThreadDispatcher::adEventsQueue;
std::atomic<bool> ThreadDispatcher::adEventsQueueEmpty{true};
bool ThreadDispatcher::isInitialized_ = false;
std::function<bool(const std::string&)> ThreadDispatcher::hubDebugLog_;

namespace {
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? out.get() : name;
}

// The exception's type and text, then the frames of the drain that caught it.
std::string StackTrace(const std::string& typeName, const std::string& what) {
  std::string trace = typeName + ": " + what;
  void* frames[32];
  int n = backtrace(frames, 32);
  if (char** symbols = backtrace_symbols(frames, n)) {
    for (int i = 1; i < n; ++i) {
      trace += "\n  at ";
      trace += symbols[i];
    }
    std::free(symbols);
  }
  return trace;
}
}  // namespace

void ThreadDispatcher::Initialize() {
  if (isInitialized_) return;
  isInitialized_ = true;
  engine::GameObject* go = engine::GameObject::Create("Thread Dispatcher");
  go->hideFlags(engine::HideFlags::kHideAndDontSave);
  engine::DontDestroyOnLoad(go);
  go->AddComponent<ThreadDispatcher>();
}

void ThreadDispatcher::Enqueue(Action action) {
  // The lock is re-entrant for the draining thread: an item that enqueues adds to the queue
  // being drained (the drain holds the lock for this thread already).
  if (drainingThread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    adEventsQueue.push_back(std::move(action));
    return;
  }
  std::lock_guard<std::mutex> guard(lock_);
  adEventsQueue.push_back(std::move(action));
  // Writing only when it changes keeps the hint's cache line quiet under a burst of events.
  if (adEventsQueueEmpty.load(std::memory_order_relaxed)) adEventsQueueEmpty.store(false, std::memory_order_release);
}

void ThreadDispatcher::SetHubDebugLog(std::function<bool(const std::string&)> log) { hubDebugLog_ = std::move(log); }

void ThreadDispatcher::Drain() {
  if (adEventsQueueEmpty.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(lock_);
  drainingThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  while (!adEventsQueue.empty()) {
    Action item = std::move(adEventsQueue.front());
    adEventsQueue.pop_front();
    if (!item) continue;
    try {
      item();
    } catch (const std::exception& e) {
      Report(e.what(), StackTrace(Demangle(typeid(e).name()), e.what()));
    } catch (...) {
      std::type_info* t = abi::__cxa_current_exception_type();
      std::string type = t ? Demangle(t->name()) : "unknown exception";
      Report(type, StackTrace(type, ""));
    }
  }
  drainingThread_.store(std::thread::id{}, std::memory_order_relaxed);
  adEventsQueueEmpty.store(true, std::memory_order_release);
}

void ThreadDispatcher::Report(const std::string& message, const std::string& trace) {
  std::string line = "Dispatcher : Message = " + message;
  if (hubDebugLog_ && hubDebugLog_(line)) {
    hubDebugLog_(trace);
    return;
  }
  if (sdk::AppMetrica::IsActivated()) sdk::AppMetrica::ReportError("Dispatcher", line, trace);
  sdk::GameAnalytics::HandleLog(line, trace, sdk::GameAnalytics::LogType::kException);
}

}  // namespace game
