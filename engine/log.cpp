/*
 * Sends each log line to two places: standard error, filtered by atomic switches, and the trace of
 * the calling thread's engine. A thread without an engine puts the line in a mutex-guarded queue
 * instead, which FlushPending later drains through the same Record step. The level helpers go
 * through Write, which reads the switches; Critical bypasses them and calls WriteLine with both
 * conditions set.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/trace.h"

namespace engine {

namespace {
std::atomic<bool> gOutput{true};
std::atomic<bool> gEcho{true};
std::atomic<bool> gVerbose{false};
std::mutex gPendingMutex;
struct PendingLine {
  LogLevel level;
  std::string text;
  bool shown;
};
std::vector<PendingLine> gPending;

void Record(LogLevel level, std::string_view text, bool shown) {
  if (Engine* e = Engine::Current())
    e->trace().Record("log", {{"level", Log::LevelName(level)}, {"text", text}, {"shown", shown}});
}

// `shown` is the game's log switch (the trace keeps it); `echo` whether this line is loud
// enough for standard error (info lines only with --verbose).
void WriteLine(LogLevel level, std::string_view text, bool shown, bool echo) {
  if (shown && echo && gEcho.load(std::memory_order_relaxed)) {
    // A string_view need not end in a null, so the precision argument bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
  }
  // Engine::Current() is thread-local: another thread sees none and queues the line.
  if (Engine::Current()) {
    Record(level, text, shown);
  } else {
    std::lock_guard lock(gPendingMutex);
    // The text is copied because the caller's view may die before the flush. With 10000 lines
    // waiting, further ones miss the trace until a flush empties the queue.
    if (gPending.size() < 10000) gPending.push_back({level, std::string(text), shown});
  }
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
    case LogLevel::kException:
      return "exception";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  bool shown = gOutput.load(std::memory_order_relaxed);
  bool loudEnough = level != LogLevel::kInfo || gVerbose.load(std::memory_order_relaxed);
  WriteLine(level, text, shown, loudEnough);
}
void Log::Critical(std::string_view text) {
  WriteLine(LogLevel::kError, text, true, true);
}

void Log::FlushPending() {
  std::vector<PendingLine> lines;
  {
    std::lock_guard lock(gPendingMutex);
    // Swapping keeps the lock short and lets other threads queue lines during recording. Call this
    // on a thread that has an engine: Record discards lines without one, and the queue is already
    // empty by then.
    lines.swap(gPending);
  }
  for (auto& l : lines)
    Record(l.level, l.text, l.shown);
}

void Log::Info(std::string_view text) {
  Write(LogLevel::kInfo, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::kWarning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::kError, text);
}
void Log::Exception(std::string_view text) {
  Write(LogLevel::kException, text);
}
void Log::SetOutputEnabled(bool enabled) {
  gOutput.store(enabled);
}
bool Log::outputEnabled() {
  return gOutput.load();
}
void Log::SetEcho(bool echo) {
  gEcho.store(echo);
}
void Log::SetVerbose(bool verbose) {
  gVerbose.store(verbose);
}

}  // namespace engine
