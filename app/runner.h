// The headless runner: plays the game without a window, as fast as the CPU allows (or
// paced to the wall clock), driven by a script. The binary and the tests share it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/script.h"

namespace engine {
class Engine;
class Trace;
struct RecordedSession;
}  // namespace engine

namespace app {

// How the frames of a run happen. Without one the runner steps a fixed frame on a simulated
// clock; the desktop player's host steps the wall clock, handles the window and draws.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Once per run, after the engine and its settings exist and before the first scene loads.
  virtual void Attach(engine::Engine& /*engine*/) {}
  // Runs exactly one Engine::Frame and returns the unscaled seconds it advanced.
  virtual double Step(engine::Engine& engine) = 0;
  // Writes what the window shows now to a PNG file; returns why it could not, or "" when done.
  virtual std::string Screenshot(const std::string& path) = 0;
};

struct RunnerOptions {
  std::string dataDir;  // empty: $XDG_DATA_HOME/fuelrun (~/.local/share/fuelrun)
  uint64_t seed = 1;
  std::string scriptPath;  // "-" reads standard input
  std::string scriptText;  // used when scriptPath is empty
  std::string tracePath;   // JSON lines
  bool keepTrace = false;  // keep records in memory (tests)
  long frames = -1;        // limits; negative means none
  double seconds = -1;
  bool realtime = false;
  bool offline = false;
  std::string settingsPath;
  engine::json::Value settingsOverride;  // merged last (tests)
  bool autoplay = false;
  std::string autoplayPolicy;  // the built-in player's choices (app/autoplay.h)
  double frameSeconds = 1.0 / 60.0;
  std::string firstScene = "Splash";
  // Also build what the splash leaves behind for the rest of the run (the stored progress, the
  // ad hub, analytics) when starting elsewhere; off for test scenes that bring their own.
  bool longLivedObjects = false;
  bool echoLogs = true;
  bool verbose = false;              // info lines on standard error too (warnings and errors always)
  std::ostream* progress = nullptr;  // readable progress lines
  // Writes the session (its start, every frame's time step and input, what other threads
  // delivered, the settings changed) so it plays again exactly (engine/replay/recording.h).
  std::string recordPath;
  // Plays a recording back: its own seed, settings, stored progress and script; the data
  // folder is a fresh temporary one unless dataDir names an empty one.
  std::string replayPath;
};

class Runner final : public engine::ScriptContext {
 public:
  // `host` (not owned, outliving the runner) runs the frames; null: the headless fixed step.
  explicit Runner(RunnerOptions options, FrameHost* host = nullptr);
  ~Runner() override;

  // Plays the whole run (first scene, then the script, the autoplay or the limits) and
  // returns the exit code: 0 done, 1 a command or expectation failed, 2 a bad script.
  int Run();

  // The C++ face for tests: Start once, then Exec lines or advance the clock.
  void Start();
  bool Exec(std::string_view line);
  void Frames(long n) { AdvanceFrames(n); }
  void Seconds(double s) { Advance(s); }
  void Finish();

  engine::Engine& engine() override { return *engine_; }
  engine::Trace& trace();
  const std::string& error() const { return error_; }
  bool stopped() const { return stopped_; }
  int exitCode() const { return exitCode_; }
  const RunnerOptions& options() const { return options_; }
  // What the `screenshot` command does: the host's picture, or why a run without one has none.
  std::string Screenshot(const std::string& path);

  // ScriptContext
  void Advance(double seconds) override;
  void AdvanceFrames(long frames) override;
  void Stop() override { stopped_ = true; }
  // Ends the run as failed, with `why` as its error (the built-in player giving up).
  void Fail(const std::string& why);
  int lineNumber() const override { return line_; }

  static std::string DefaultDataDir();
  // Why the run stopped ("end of script", "quit", "frame limit", "seconds limit", "autoplay
  // done", "a script line failed", "the run's own end") and the simulated and wall-clock
  // time it took, as one line for the front ends to print last. Call after Run.
  std::string EndingLine() const;

 private:
  void Step();
  bool LimitReached() const;
  int RunScriptStream(std::istream& in);
  void RunUntilLimit();
  // Reads the recording and takes its start as this run's options; false (exit 2) with the
  // reason in error_ when it does not match this build.
  bool PrepareReplay();
  void StartRecording();
  int RunReplay();

  RunnerOptions options_;
  FrameHost* host_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  bool started_ = false;
  bool finished_ = false;
  bool stopped_ = false;
  int line_ = 0;
  int exitCode_ = 0;
  std::string error_;
  long framesRun_ = 0;
  double secondsRun_ = 0;
  double wallStart_ = 0;
  double wallSeconds_ = 0;  // set when the run finishes
  const char* stopReason_ = "the run's own end";
  int progressListener_ = 0;
  std::shared_ptr<engine::RecordedSession> replay_;
  std::string replayTempDir_;  // removed when the run ends
  engine::json::Value prefsAtStart_;
  engine::json::Value filesAtStart_;
};

// The command line of the binary: the options both front ends share, and the desktop's own.
struct CommandLine {
  RunnerOptions runner;
  bool headless = false;
  bool help = false;
  bool version = false;
  struct TimedScreenshot {
    double seconds = 0;  // unscaled time of the run
    std::string path;
  };
  std::vector<TimedScreenshot> screenshotsAt;  // --screenshot-at, desktop only
  bool frameStats = false;                     // --frame-stats, desktop only
  bool devOverlay = false;                     // --dev-overlay: the F1 overlay shown from the start
};

// Parses the options (without a sub-command's name); false with the reason in `error` on bad
// usage. Pure apart from its outputs; call it as often as you like.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
void PrintUsage(std::ostream& out);
// "fuelrun 1.2.3", from the project's version.
void PrintVersion(std::ostream& out);
// True when the environment names a display a window can open on (X11 or Wayland).
bool HasDisplay();
// True when the content folder is there; otherwise prints the places searched to `err`
// (the caller then exits with 2).
bool CheckContent(std::ostream& err);

}  // namespace app
