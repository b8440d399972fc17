#include "app/runner.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"

namespace app {

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ProgressLine(const engine::json::Value& r) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", r["rt"].asDouble());
  const std::string& kind = r["kind"].asString();
  std::string line = stamp;
  if (kind == "scene") {
    line += "scene \"" + r["name"].asString() + "\" " + r["event"].asString() + " (" + r["how"].asString() + ")";
  } else if (kind == "progress") {
    line += r["text"].asString();
  } else if (kind == "quit") {
    line += "quit";
  } else {
    return {};
  }
  return line;
}
}  // namespace

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {}

Runner::~Runner() { Finish(); }

std::string Runner::DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/fuelrun";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/fuelrun";
  return ".fuelrun-data";
}

engine::Trace& Runner::trace() { return engine_->trace(); }

void Runner::Start() {
  if (started_) return;
  started_ = true;
  engine::Log::SetEcho(options_.echoLogs);
  engine::Log::SetOutputEnabled(true);
  engine::EngineConfig cfg;
  cfg.seed = options_.seed;
  cfg.headless = true;
  cfg.dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(cfg.dataDir, ec);
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *engine_;
  e.trace().KeepInMemory(options_.keepTrace);
  if (!options_.tracePath.empty() && !e.trace().OpenFile(options_.tracePath))
    engine::Log::Error("cannot write the trace to " + options_.tracePath);
  if (options_.progress) {
    std::ostream* out = options_.progress;
    progressListener_ = e.trace().AddListener([out](const engine::json::Value& r) {
      std::string line = ProgressLine(r);
      if (!line.empty()) *out << line << std::endl;
    });
  }
  e.settings().LoadDefaults();
  if (!options_.settingsPath.empty()) e.settings().MergeFile(options_.settingsPath);
  if (options_.settingsOverride.isObject()) e.settings().Merge(options_.settingsOverride);
  engine::Application::SetPersistentDataPath(cfg.dataDir);
  if (options_.offline) engine::Application::SetOffline(true);
  wallStart_ = WallSeconds();
  e.LoadFirstScene(options_.firstScene);
}

bool Runner::LimitReached() const {
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return true;
  if (options_.seconds >= 0 && secondsRun_ + 1e-9 >= options_.seconds) return true;
  return false;
}

void Runner::Step() {
  engine_->Frame(options_.frameSeconds);
  ++framesRun_;
  secondsRun_ += options_.frameSeconds;
  if (options_.realtime) {
    double ahead = secondsRun_ - (WallSeconds() - wallStart_);
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
  }
  if (engine::Application::quitRequested()) stopped_ = true;
}

void Runner::Advance(double seconds) {
  Start();
  if (seconds <= 0) {
    if (!stopped_ && !LimitReached()) Step();
    return;
  }
  double target = engine_->clock().unscaledTime + seconds;
  while (!stopped_ && !LimitReached() && engine_->clock().unscaledTime + 1e-9 < target) Step();
}

void Runner::AdvanceFrames(long frames) {
  Start();
  for (long i = 0; i < frames && !stopped_ && !LimitReached(); ++i) Step();
}

bool Runner::Exec(std::string_view line) {
  Start();
  ++line_;
  auto words = engine::SplitScriptLine(line);
  if (words.empty()) return true;
  std::string failure;
  std::string cmd = words.front();
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (const engine::ScriptCommand* c = engine::ScriptCommands::Find(cmd)) {
    failure = (*c)(*this, args);
  } else {
    failure = "unknown command \"" + cmd + "\"";
  }
  if (cmd == "expect") {
    engine_->trace().Record("expect", {{"line", line_}, {"text", std::string(line)}, {"ok", failure.empty()},
                                       {"message", failure}});
  }
  if (!failure.empty()) {
    error_ = "script line " + std::to_string(line_) + ": " + std::string(line) + ": " + failure;
    exitCode_ = 1;
    stopped_ = true;
    return false;
  }
  return true;
}

int Runner::RunScriptStream(std::istream& in) {
  std::string line;
  while (!stopped_ && !LimitReached() && std::getline(in, line)) Exec(line);
  return exitCode_;
}

void Runner::RunUntilLimit() {
  // Without a limit a run goes on until the game quits.
  while (!stopped_ && !LimitReached()) Step();
}

int Runner::Run() {
  Start();
  if (!options_.scriptPath.empty()) {
    if (options_.scriptPath == "-") {
      RunScriptStream(std::cin);
    } else {
      std::ifstream in(options_.scriptPath);
      if (!in) {
        error_ = "cannot read the script " + options_.scriptPath;
        exitCode_ = 2;
        Finish();
        return exitCode_;
      }
      RunScriptStream(in);
    }
  } else if (!options_.scriptText.empty()) {
    std::istringstream in(options_.scriptText);
    RunScriptStream(in);
  } else if (options_.autoplay && engine::ScriptCommands::Autoplay()) {
    engine::ScriptCommands::Autoplay()(*this);
  } else {
    RunUntilLimit();
  }
  Finish();
  return exitCode_;
}

void Runner::Finish() {
  if (!started_ || finished_ || !engine_) return;
  finished_ = true;
  engine_->SendQuit();
  if (progressListener_) engine_->trace().RemoveListener(progressListener_);
  engine_->trace().Flush();
}

}  // namespace app
