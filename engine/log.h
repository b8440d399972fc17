// The log. Every line is recorded in the trace; standard error shows warnings and errors
// while the output is enabled (the game switches it off when its debug logs are off), and
// info lines too when the run is verbose. Safe to call from any thread: lines from other
// threads reach the trace at the start of the next frame.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { kInfo, kWarning, kError, kException };

struct Log {
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // An error the player's data depends on (a save that failed, a store that cannot be
  // written): it reaches standard error even while the game has switched its output off, so
  // data loss is never silent. Use it for the first of a run of such failures, not each one.
  static void Critical(std::string_view text);

  // The game's switch for the whole log output.
  static void SetOutputEnabled(bool enabled);
  static bool outputEnabled();
  // The runner's switch for echoing to standard error at all (tests turn it off).
  static void SetEcho(bool echo);
  // Whether info lines reach standard error too (--verbose); off by default, so a healthy
  // run prints nothing there. Safe to call at any time.
  static void SetVerbose(bool verbose);

  static const char* LevelName(LogLevel level);
  // Moves lines logged by other threads into the trace; the engine calls it each frame.
  static void FlushPending();
};

}  // namespace engine
