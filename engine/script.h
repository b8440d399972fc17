// Script commands of the headless runner. Each engine module registers the commands it
// serves (`click` with the UI, `drive` with the vehicle, ...) from its own source file.
#pragma once

#include <functional>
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

}  // namespace engine
