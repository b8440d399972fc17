// Script commands of the headless runner. Each engine module registers the commands it
// serves (`click` with the UI, `drive` with the vehicle, ...) from its own source file.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// What a command can do to the run it is part of.
class ScriptContext {
 public:
  virtual ~ScriptContext() = default;
  virtual Engine& engine() = 0;
  // Runs frames until `seconds` of unscaled time have passed (0: one frame).
  virtual void Advance(double seconds) = 0;
  virtual void AdvanceFrames(long frames) = 0;
  // Ends the run after this command.
  virtual void Stop() = 0;
  virtual int lineNumber() const = 0;
};

// Returns an empty string on success, else the reason the command failed (which stops the
// run with a non-zero exit code).
using ScriptCommand = std::function<std::string(ScriptContext& ctx, const std::vector<std::string>& args)>;

struct ScriptCommands {
  static void Register(std::string name, ScriptCommand command);
  static const ScriptCommand* Find(std::string_view name);
  // `expect KIND ...` sub-commands (`expect scene`, `expect pref`, ...).
  static void RegisterExpect(std::string kind, ScriptCommand command);
  static const ScriptCommand* FindExpect(std::string_view kind);
  static std::vector<std::string> Names();
  // The built-in player of --autoplay; it drives the run through the context until it is
  // done or the run's limit is reached. With none registered, autoplay just runs the game.
  static void SetAutoplay(std::function<void(ScriptContext&)> driver);
  static const std::function<void(ScriptContext&)>& Autoplay();
};

struct ScriptCommandRegistration {
  ScriptCommandRegistration(std::string name, ScriptCommand command) {
    ScriptCommands::Register(std::move(name), std::move(command));
  }
};
struct ScriptExpectRegistration {
  ScriptExpectRegistration(std::string kind, ScriptCommand command) {
    ScriptCommands::RegisterExpect(std::move(kind), std::move(command));
  }
};

// Splits a script line into words; double quotes group words ("Game Over"), `#` outside
// quotes starts a comment.
std::vector<std::string> SplitScriptLine(std::string_view line);

// ---- limits on what a script may say ----------------------------------------------------
//
// A script comes from anywhere (a file, a pipe, a fuzzer), so its lines and numbers are
// bounded before a command sees them: a line is at most kMaxScriptLineBytes, and a number is
// a whole word that reads as a finite value within its command's range ("nan", "inf", "1e19
// frames" and "5x" are refused with the line).

constexpr size_t kMaxScriptLineBytes = 4096;
// The longest a single `wait`, `drive` or `autodrive` may run: one simulated day.
constexpr double kMaxScriptSeconds = 86400;
// The most frames a single `frames` may run (about two days at 60 frames a second).
constexpr double kMaxScriptFrames = 10'000'000;

// Reads `word` as a number in [min, max]; false (and `out` untouched) otherwise.
bool ParseScriptNumber(std::string_view word, double min, double max, double& out);
// The reason a line cannot be run ("a line of 5000 bytes, longer than 4096"), or "" when fine.
std::string CheckScriptLine(std::string_view line);

// Hands out the lines of a script one at a time, holding at most one bounded line in memory
// (a 50 MB line costs 4 KB, not 50 MB). The first line may start with a UTF-8 byte-order mark,
// which is dropped. Not thread-safe; one reader per stream.
class ScriptLineReader {
 public:
  explicit ScriptLineReader(std::istream& in) : in_(in) {}
  // The next line without its line end; false at the end of the input. A line longer than
  // the limit comes back cut after kMaxScriptLineBytes + 1 bytes, which CheckScriptLine
  // refuses (a runner stops there; reading on would start inside that line).
  bool Next(std::string& line);

 private:
  std::istream& in_;
  bool first_ = true;
};

}  // namespace engine
