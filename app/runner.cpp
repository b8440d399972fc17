/*
 * Drives one run of the game from its first scene to its exit code, and parses the command line
 * that configures it. Run chooses between a fresh run and a replay; a replay turns the recording's
 * header into ordinary options, and both then go through Start, which builds the engine and loads
 * the first scene. Scripts, the built-in player and the plain loops all advance the game through
 * Step, checking stopped_ and LimitReached before each frame, so any of them can end the run.
 * Finish comes last: it settles the stop reason, then closes the recording and flushes the trace.
 */
#include "app/runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/subcommands.h"
#include "engine/application.h"
#include "engine/content_dir.h"
#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/replay/recording.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/wallclock.h"
#include "scenes/long_lived_objects.h"

namespace app {

namespace {
// Reads the monotonic clock, so only the difference between two results means anything, and
// setting the system time during a run does not distort the pacing or the measured duration.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Turns one trace record into a line for people, or into an empty string for a record not worth
// showing, which the listener in Start then drops. The time fills eight columns with two decimals:
// an rt of 12.5 gives "[   12.50s] ".
std::string ProgressLine(const engine::json::Value& r) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", r["rt"].asDouble());
  const std::string& kind = r["kind"].asString();
  std::string line = stamp;
  if (kind == "scene") {
    line +=
        "scene \"" + r["name"].asString() + "\" " + r["event"].asString() + " (" + r["how"].asString() + ")";
    // The balance as the game stores it: the front end knows the key, not the game's classes.
    if (r["event"].asString() != "load" || r["how"].asString() == "direct")
      line += ", coins " + std::to_string(engine::PlayerPrefs::GetInt("TotalEarning", 0));
  } else if (kind == "ad") {
    const std::string& call = r["call"].asString();
    // rfind with position 0 is a prefix test: calls beginning with Show or Request get a line,
    // other ad calls get none.
    if (call.rfind("Show", 0) != 0 && call.rfind("Request", 0) != 0) return {};
    line += "ad " + r["network"].asString() + " " + call + " \"" + r["placement"].asString() + "\"";
  } else if (kind == "toast") {
    line += "toast \"" + r["text"].asString() + "\"";
  } else if (kind == "progress" || kind == "autoplay") {
    line += r["text"].asString();
  } else if (kind == "quit") {
    line += "quit";
  } else {
    return {};
  }
  return line;
}

// Lives here rather than with the window so a headless run says why it has no picture.
const engine::ScriptCommandRegistration kScreenshot("screenshot", [](engine::ScriptContext& ctx,
                                                                     const std::vector<std::string>& a) {
  if (a.size() != 1) return std::string("usage: screenshot FILE.png");
  // A command is handed only the script context interface, so the cast finds out whether a Runner
  // stands behind it. The returned text is the failure message, and Exec takes an empty one as
  // success.
  auto* runner = dynamic_cast<Runner*>(&ctx);
  if (!runner) return std::string("screenshot needs the runner");
  return runner->Screenshot(a[0]);
});
}  // namespace

namespace {
// The stored progress as `fuelrun prefs` prints it, so a replay starts where the player was.
engine::json::Value PrefsSnapshot(const std::string& dataDir) {
  std::string path = engine::PrefStore::PathIn(dataDir);
  std::error_code ec;
  // A missing store and one that does not open both give an empty object, for which WritePrefs
  // later sets no keys.
  if (!std::filesystem::exists(path, ec)) return engine::json::Object{};
  engine::PrefStore store;
  if (!store.Open(path, engine::PrefOpenMode::kInspect)) return engine::json::Object{};
  return store.ToJson();
}

// The other small files the game keeps beside the store (its player and advertising ids):
// read at start like the stored progress, so a replay starts with them too.
constexpr std::uintmax_t kMaxKeptFileBytes = 64 * 1024;
// Collects file names with their text, for the recording's header. Subfolders, the preference
// store, the file named by skip, files over 64 KiB and files with a zero byte are left out.
// Sorting makes the same folder give the same header, whatever order the file system lists it in.
engine::json::Value DataFilesSnapshot(const std::string& dataDir, const std::string& skip) {
  engine::json::Object files;
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  // The error_code overloads end the loop instead of throwing, so a missing folder simply gives no
  // files.
  for (auto it = std::filesystem::directory_iterator(dataDir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) found.push_back(it->path());
  std::sort(found.begin(), found.end());
  for (const auto& f : found) {
    std::string name = f.filename().string();
    // The prefix also covers the side files SQLite keeps beside a database, such as
    // "prefs.sqlite3-wal". equivalent compares the files themselves rather than the spelling of
    // their paths, so a recording named through a relative path or a link is still recognised; if
    // it does not exist yet, the result is false.
    if (name.rfind("prefs.sqlite3", 0) == 0 || std::filesystem::equivalent(f, skip, ec)) continue;
    // On an error file_size returns the largest uintmax_t, so a file whose size cannot be read is
    // skipped here too.
    if (std::filesystem::file_size(f, ec) > kMaxKeptFileBytes) continue;
    std::ifstream in(f, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    if (text.find('\0') != std::string::npos) continue;
    files.emplace_back(name, text);
  }
  return files;
}

// Puts back what DataFilesSnapshot collected and stops at the first failure. Files written before
// that stay in the folder, and PrepareReplay then refuses the replay.
bool WriteDataFiles(const std::string& dataDir, const engine::json::Value& files, std::string& error) {
  for (const auto& [name, text] : files.asObject()) {
    // A name from the file is a name, never a path somewhere else.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
      error = "it names a data file \"" + name + "\" that is not a plain file name";
      return false;
    }
    std::ofstream out(std::filesystem::path(dataDir) / name, std::ios::binary | std::ios::trunc);
    out << text.asString();
    if (!out) {
      error = "cannot write the data file " + name;
      return false;
    }
  }
  return true;
}

// Rebuilds a preference store from a snapshot, where each key holds an object with a "type" and a
// "value". The type name picks the setter, and an unknown one returns before Commit is reached.
bool WritePrefs(const std::string& dataDir, const engine::json::Value& snapshot, std::string& error) {
  engine::PrefStore store;
  if (!store.Open(engine::PrefStore::PathIn(dataDir))) {
    error = "cannot make the stored progress: " + store.error();
    return false;
  }
  for (const auto& [key, entry] : snapshot.asObject()) {
    engine::PrefType type;
    if (!engine::ParsePrefType(entry["type"].asString(), type)) {
      error = "the stored key \"" + key + "\" has no type this build knows";
      return false;
    }
    const engine::json::Value& v = entry["value"];
    if (type == engine::PrefType::kInt)
      store.SetInt(key, static_cast<int>(v.asInt()));
    else if (type == engine::PrefType::kFloat)
      store.SetFloat(key, static_cast<float>(v.asDouble()));
    else
      store.SetString(key, v.asString());
  }
  if (!store.Commit()) {
    error = "cannot make the stored progress: " + store.error();
    return false;
  }
  return true;
}
}  // namespace

// Only stores its arguments. The engine is created in Start, which leaves PrepareReplay free to
// rewrite options_ first.
Runner::Runner(RunnerOptions options, FrameHost* host) : options_(std::move(options)), host_(host) {}

// Finish comes before the removal, so a run that was not closed yet ends while its data folder
// still exists.
Runner::~Runner() {
  Finish();
  if (!replayTempDir_.empty()) {
    // With an error_code a folder that cannot be removed is passed over; a destructor must not
    // throw.
    std::error_code ec;
    std::filesystem::remove_all(replayTempDir_, ec);
  }
}

namespace {
// Shared by StartRecording, which writes this header key, and Start, which reads it back, so the
// two cannot drift apart.
constexpr const char* kSettingsKey = "settings";
}  // namespace

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is "/home/u/.local/share/fuelrun"; with neither it is a folder relative to the current
// directory.
std::string Runner::DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/fuelrun";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/fuelrun";
  return ".fuelrun-data";
}

// Needs an earlier Start, since engine_ is null until then.
engine::Trace& Runner::trace() {
  return engine_->trace();
}

// Later calls return at once, which lets Exec, Advance and AdvanceFrames call it freely. The order
// inside matters: the snapshots come before the engine, the settings before the host is attached,
// and the recording or replay begins before the first scene loads, so that what this scene does
// belongs to the session.
void Runner::Start() {
  if (started_) return;
  started_ = true;
  engine::Log::SetEcho(options_.echoLogs);
  engine::Log::SetVerbose(options_.verbose);
  engine::Log::SetOutputEnabled(true);
  engine::EngineConfig cfg;
  cfg.seed = options_.seed;
  cfg.headless = true;
  cfg.dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(cfg.dataDir, ec);
  // Taken before the engine exists, so the header holds the state the run began from and not one
  // the run has already changed.
  if (!options_.recordPath.empty()) {
    prefsAtStart_ = PrefsSnapshot(cfg.dataDir);
    filesAtStart_ = DataFilesSnapshot(cfg.dataDir, options_.recordPath);
  }
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *engine_;
  e.trace().KeepInMemory(options_.keepTrace);
  if (!options_.tracePath.empty() && !e.trace().OpenFile(options_.tracePath))
    engine::Log::Error("cannot write the trace to " + options_.tracePath);
  if (options_.progress) {
    // The lambda copies the pointer, so the stream has to outlive the listener, which Finish
    // removes. std::endl flushes, so each line shows while the run is still going.
    std::ostream* out = options_.progress;
    progressListener_ = e.trace().AddListener([out](const engine::json::Value& r) {
      std::string line = ProgressLine(r);
      if (!line.empty()) *out << line << std::endl;
    });
  }
  // The layers go from general to specific: the defaults, the settings file, then the single
  // overrides. PrepareReplay clears the last two options, so in a replay only the header's two
  // layers follow the defaults.
  e.settings().LoadDefaults();
  if (!options_.settingsPath.empty()) e.settings().MergeFile(options_.settingsPath);
  if (options_.settingsOverride.isObject()) e.settings().Merge(options_.settingsOverride);
  if (replay_) {
    e.settings().Merge(replay_->header[kSettingsKey]);
    e.settings().Merge(replay_->header["settingsOverride"]);
  }
  engine::Application::SetPersistentDataPath(cfg.dataDir);
  if (replay_) engine::Recording::StartReplay(replay_);
  // If the recording cannot be opened, Fail sets stopped_, but the rest of Start still runs: the
  // engine is complete for Finish, and Run plays no frame.
  if (!options_.recordPath.empty()) StartRecording();
  // A recorded session never reads the system's clock: the time it starts at is part of it.
  if (engine::Recording::recording() || engine::Recording::replaying()) engine::WallClock::Reset();
  if (options_.offline) engine::Application::SetOffline(true);
  if (host_) host_->Attach(e);
  engine::Recording::ApplyDue();
  // Loading the first scene counts towards the wall time, while the set-up above does not.
  wallStart_ = WallSeconds();
  // Any other first scene still gets the objects the splash would have left it (the stored
  // progress, the ad hub, the analytics), built first, so it shows what a player would see there.
  if (options_.longLivedObjects && options_.firstScene != "Splash")
    e.LoadFirstScene(options_.firstScene, [] { scenes::BuildLongLivedObjects(); });
  else
    e.LoadFirstScene(options_.firstScene);
  engine::Log::Info("content folder " + engine::ContentDir());
}

// A negative frames or seconds option switches that limit off, and zero is met before the first
// frame. The 1e-9 absorbs rounding: sixty steps of 1/60 s can add up to slightly less than 1, and
// without the slack a one-second run would then take a 61st frame.
bool Runner::LimitReached() const {
  if (replay_ && framesRun_ >= static_cast<long>(replay_->frames.size())) return true;
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return true;
  if (options_.seconds >= 0 && secondsRun_ + 1e-9 >= options_.seconds) return true;
  return false;
}

// Runs one frame and keeps the counters LimitReached relies on. With a host, the host decides how
// much time the frame took. The quit request is read after the frame, so the frame in which the
// game quits still counts.
void Runner::Step() {
  if (host_) {
    secondsRun_ += host_->Step(*engine_);
    ++framesRun_;
    if (engine::Application::quitRequested()) stopped_ = true;
    return;
  }
  double before = engine_->clock().unscaledTime;
  engine_->Frame(options_.frameSeconds);
  ++framesRun_;
  // A replay's frames take the recorded steps (the window's, when it was recorded there).
  secondsRun_ += replay_ ? engine_->clock().unscaledTime - before : options_.frameSeconds;
  if (options_.realtime) {
    // The lead is measured from the start of the run and not per frame, so the frames after a slow
    // one catch up. After 120 frames of 1/60 s the game is at 2.0 s; if 1.5 s have really passed,
    // this sleeps 0.5 s.
    double ahead = secondsRun_ - (WallSeconds() - wallStart_);
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
  }
  if (engine::Application::quitRequested()) stopped_ = true;
}

// An empty result means success. The replay case returns one too, so a recorded script with
// screenshot lines does not fail at them.
std::string Runner::Screenshot(const std::string& path) {
  if (path.empty()) return "screenshot needs a file name";
  // A window session's pictures are the window's: its headless replay goes on without them.
  if (!host_ && replay_) return std::string();
  if (!host_)
    return "screenshot needs the desktop player (fuelrun desktop; where there is no display, "
           "SDL_VIDEODRIVER=dummy renders off-screen): a headless run draws nothing";
  // The host is attached in Start, so that has to happen before it is asked for a picture.
  Start();
  return host_->Screenshot(path);
}

// Steps whole frames until the engine's unscaled clock reaches the target, so it can overshoot by
// part of a frame: with steps of 1/60 s, 0.1 s takes 6 frames and 0.11 s takes 7. Zero or less
// asks for a single frame. A stop or a limit ends it early.
void Runner::Advance(double seconds) {
  Start();
  if (seconds <= 0) {
    if (!stopped_ && !LimitReached()) Step();
    return;
  }
  double target = engine_->clock().unscaledTime + seconds;
  while (!stopped_ && !LimitReached() && engine_->clock().unscaledTime + 1e-9 < target)
    Step();
}

// Unlike Advance, a count of zero or less runs no frame here.
void Runner::AdvanceFrames(long frames) {
  Start();
  for (long i = 0; i < frames && !stopped_ && !LimitReached(); ++i)
    Step();
}

// Runs one script line. An empty failure string means success throughout, whether it comes from
// the line check, the command lookup or the command. A line without words succeeds but still
// counts in line_, so the numbers in messages match the script. A failure sets the error, exit
// code 1 and stopped_, which ends the loops that feed lines.
bool Runner::Exec(std::string_view line) {
  Start();
  ++line_;
  // An overlong line is refused before it is split: it is never copied word by word.
  std::string failure = engine::CheckScriptLine(line);
  std::string cmd;
  if (failure.empty()) {
    auto words = engine::SplitScriptLine(line);
    if (words.empty()) return true;
    cmd = words.front();
    std::vector<std::string> args(words.begin() + 1, words.end());
    // Loading the first scene wakes its objects but starts none of them: an expectation
    // ahead of every frame would judge a screen no player ever sees, so it sees the first
    // frame's state instead.
    if (cmd == "expect" && framesRun_ == 0 && !stopped_ && !LimitReached()) Step();
    // Noted before the command runs, because a command may step frames itself and so change the
    // frame count that RunReplay compares with the note's.
    engine::Recording::Note("script", std::string(line));
    if (const engine::ScriptCommand* c = engine::ScriptCommands::Find(cmd)) {
      failure = (*c)(*this, args);
    } else {
      failure = "unknown command \"" + engine::Excerpt(cmd, 40) + "\"";
    }
  }
  // The outcome is traced whether the expectation held or not, before a failure returns below. cmd
  // is still empty for a line that CheckScriptLine refused, so such a line leaves no record here.
  if (cmd == "expect") {
    engine_->trace().Record(
        "expect",
        {{"line", line_}, {"text", std::string(line)}, {"ok", failure.empty()}, {"message", failure}});
  }
  if (!failure.empty()) {
    error_ = "script line " + std::to_string(line_) + ": " + engine::Excerpt(line, 120) + ": " + failure;
    exitCode_ = 1;
    stopped_ = true;
    return false;
  }
  return true;
}

int Runner::RunScriptStream(std::istream& in) {
  engine::ScriptLineReader reader(in);
  std::string line;
  // The limits are tested before Next, so no further line is read once the run is over.
  while (!stopped_ && !LimitReached() && reader.Next(line))
    Exec(line);
  // Set only when the input ran out by itself; after a stop or a limit Finish finds the reason.
  if (!stopped_ && !LimitReached()) stopReason_ = "end of script";
  return exitCode_;
}

void Runner::RunUntilLimit() {
  // Without a limit a run goes on until the game quits.
  while (!stopped_ && !LimitReached())
    Step();
}

// Exit code 2 stands for input that could not be used, a recording or a script file, and is set
// before any of it has played. A replay that is refused returns before Start, so there is no
// engine to close.
int Runner::Run() {
  if (!options_.replayPath.empty()) {
    if (!PrepareReplay()) {
      exitCode_ = 2;
      return exitCode_;
    }
    return RunReplay();
  }
  Start();
  if (!options_.scriptPath.empty()) {
    // Standard input is passed on as a live stream, while a script file is read whole before its
    // first line runs.
    if (options_.scriptPath == "-") {
      RunScriptStream(std::cin);
    } else {
      std::string text, why;
      if (!engine::ReadLocalFile(options_.scriptPath, engine::FileKind::kScript, text, &why)) {
        error_ = "cannot read the script: " + why;
        exitCode_ = 2;
        // Start has already run, so the game still gets its quit and the recording and the trace
        // are closed.
        Finish();
        return exitCode_;
      }
      std::istringstream in(std::move(text));
      RunScriptStream(in);
    }
  } else if (!options_.scriptText.empty()) {
    std::istringstream in(options_.scriptText);
    RunScriptStream(in);
  }
  // A script given with --autoplay sets the stage (the wall clock, the network) and the
  // built-in player takes over where it ends.
  const bool scripted = !options_.scriptPath.empty() || !options_.scriptText.empty();
  // Without a registered player the option has no effect: a scripted run ends with its script, and
  // an unscripted one goes on to its limits.
  if (options_.autoplay && engine::ScriptCommands::Autoplay()) {
    if (!stopped_ && !LimitReached() && !engine::Application::quitRequested()) {
      engine::ScriptCommands::Autoplay()(*this);
      if (!stopped_ && !LimitReached()) stopReason_ = "autoplay done";
    }
  } else if (!scripted) {
    RunUntilLimit();
  }
  Finish();
  return exitCode_;
}

// Keeps the first error: once exitCode_ is set, a later call changes nothing, so error_ still
// names what ended the run.
void Runner::Fail(const std::string& why) {
  if (exitCode_ != 0) return;
  error_ = why;
  exitCode_ = 1;
  stopped_ = true;
}

// Does its work once, so Run and the destructor can both call it; before Start it does nothing.
void Runner::Finish() {
  if (!started_ || finished_ || !engine_) return;
  finished_ = true;
  // Measured first, so the game's quit handling and the flushing below do not count as run time.
  wallSeconds_ = WallSeconds() - wallStart_;
  // The order of the tests is their priority: a failure beats a quit, and a quit beats a limit. If
  // none applies, the reason set earlier stays, such as "end of script". The "autoplay:" prefix of
  // error_ is what tells the built-in player's giving up from other failures.
  if (exitCode_ != 0)
    stopReason_ = error_.rfind("autoplay:", 0) == 0 ? "autoplay gave up" : "a script line failed";
  else if (engine::Application::quitRequested())
    stopReason_ = "quit";
  else if (options_.frames >= 0 && framesRun_ >= options_.frames)
    stopReason_ = "frame limit";
  else if (options_.seconds >= 0 && secondsRun_ + 1e-9 >= options_.seconds)
    stopReason_ = "seconds limit";
  // Sent while the recording or replay, the progress listener and the trace are still open, so
  // what the game does on quitting reaches them, and a divergence at that point is seen by the
  // check below.
  engine_->SendQuit();
  // A divergence fails the run only if nothing failed earlier, so the first error is kept.
  if (replay_ && !engine::Recording::divergence().empty() && exitCode_ == 0) {
    error_ = "the replay did not follow its recording: " + engine::Recording::divergence();
    exitCode_ = 1;
  }
  engine::Recording::Finish();
  if (progressListener_) engine_->trace().RemoveListener(progressListener_);
  engine_->trace().Flush();
}

// Writes the header that PrepareReplay and Start read back; the key names here and there must
// match. The settings file goes in by content and not by path, so the recording does not depend on
// that file staying as it was.
void Runner::StartRecording() {
  engine::json::Value settings = engine::json::Object{};
  if (!options_.settingsPath.empty()) {
    std::string text, why;
    // A file that cannot be read or does not hold a JSON object leaves the empty object in place.
    if (engine::ReadLocalFile(options_.settingsPath, engine::FileKind::kSettings, text, &why))
      if (auto parsed = engine::json::Parse(text); parsed.ok && parsed.value.isObject())
        settings = parsed.value;
  }
  engine::json::Object header{
      {"game", FUELRUN_VERSION},
      {"content", engine::ContentDigest()},
      {"frontEnd", host_ ? "window" : "headless"},
      {"seed", options_.seed},
      {"firstScene", options_.firstScene},
      {"longLivedObjects", options_.longLivedObjects},
      {"frameSeconds", options_.frameSeconds},
      {"offline", options_.offline},
      {kSettingsKey, settings},
      {"settingsOverride",
       options_.settingsOverride.isObject() ? options_.settingsOverride : engine::json::Object{}},
      {"autoplay", options_.autoplay},
      {"autoplayPolicy", options_.autoplayPolicy},
      {"prefs", prefsAtStart_},
      {"files", filesAtStart_}};
  std::string why;
  if (!engine::Recording::StartRecording(options_.recordPath, std::move(header), why))
    Fail("cannot record the session: " + why);
}

// Makes its checks in stages: first the recording and the options, before anything is written to
// disk, then the data folder. options_ changes only once the folder is filled, and replay_ is set
// last, so a false return leaves no replay in force.
bool Runner::PrepareReplay() {
  auto session = std::make_shared<engine::RecordedSession>();
  std::string why;
  const std::string prefix = "cannot replay " + options_.replayPath + ": ";
  if (!engine::RecordedSession::Load(options_.replayPath, *session, why)) {
    error_ = prefix + why;
    return false;
  }
  const engine::json::Value& h = session->header;
  // The match has to be exact, for the version and for the content: a replay feeds the recorded
  // input to the game again, and other code or content could answer it differently.
  if (h["game"].asString() != FUELRUN_VERSION) {
    error_ = prefix + "it was recorded by fuelrun " + h["game"].asString() + ", this is " + FUELRUN_VERSION;
    return false;
  }
  if (h["content"].asString() != engine::ContentDigest()) {
    error_ = prefix + "it was recorded with other content (version " + h["content"].asString() +
             ", this game's content is " + engine::ContentDigest() + ")";
    return false;
  }
  const std::string& first = h["firstScene"].asString();
  if (!engine::SceneManager::Exists(first)) {
    error_ = prefix + "it starts in the scene \"" + first + "\", which this build does not have";
    return false;
  }
  // RunReplay passes each note to Exec, so a note of another kind would be run as if it were a
  // script line.
  for (const auto& note : session->notes)
    if (note.kind != "script") {
      error_ = prefix + "this build does not know its \"" + note.kind + "\" lines";
      return false;
    }
  // Has to come before options_ takes over the recording's own autoplay flag below; after that the
  // two could not be told apart.
  if (!options_.scriptPath.empty() || !options_.scriptText.empty() || options_.autoplay ||
      !options_.recordPath.empty()) {
    error_ = prefix +
             "a replay plays its own script and player; --script, --autoplay and --record do not go with it";
    return false;
  }
  std::string dir = options_.dataDir;
  if (dir.empty()) {
    std::string base = (std::filesystem::temp_directory_path() / "fuelrun-replay-XXXXXX").string();
    // mkdtemp creates the folder and replaces the six X characters in place, so base then holds
    // the real name.
    if (!mkdtemp(base.data())) {
      error_ = prefix + "cannot make a data folder for it";
      return false;
    }
    // Remembered before the folder is filled, so the destructor removes it even if the writing
    // below fails.
    dir = replayTempDir_ = base;
  } else {
    std::error_code ec;
    // Files already there would mix with the recorded ones and change the start. is_empty gives
    // false on an error, so a folder that cannot be listed is refused as well.
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_empty(dir, ec)) {
      error_ = prefix + "the data folder " + dir + " is not empty; a replay starts from the recording's own";
      return false;
    }
    std::filesystem::create_directories(dir, ec);
  }
  // Done before Start, so the engine is created over a folder that already holds the recorded
  // progress.
  if (!WritePrefs(dir, h["prefs"], why) || !WriteDataFiles(dir, h["files"], why)) {
    error_ = prefix + why;
    return false;
  }
  // From here the recording's start replaces this run's. The fallbacks 1 and 1/60 equal the
  // defaults in RunnerOptions. Options not touched here, such as the trace path, the pacing and
  // the verbosity, stay as given.
  options_.dataDir = dir;
  options_.seed = static_cast<uint64_t>(h["seed"].asInt(1));
  options_.firstScene = first;
  options_.longLivedObjects = h["longLivedObjects"].asBool();
  options_.frameSeconds = h["frameSeconds"].asDouble(1.0 / 60.0);
  options_.offline = h["offline"].asBool();
  // Merged in Start as the recorded run merged them: the file's, then the --set values.
  options_.settingsPath.clear();
  options_.settingsOverride = engine::json::Value();
  options_.autoplay = h["autoplay"].asBool();
  options_.autoplayPolicy = h["autoplayPolicy"].asString();
  // --frames and --seconds still stop it early, to look at the moment a bug shows.
  replay_ = std::move(session);
  return true;
}

// Runs the recorded script lines one after another without waiting for their frames, because the
// commands themselves move the clock as they did in the recorded run. A line that comes up at
// another frame is reported as a divergence, but the replay goes on, and Finish makes the exit
// code 1.
int Runner::RunReplay() {
  Start();
  for (const auto& note : replay_->notes) {
    if (stopped_ || LimitReached()) break;
    if (note.frame != static_cast<uint64_t>(framesRun_))
      engine::Recording::Diverged("the script line \"" + note.value.asString() + "\" ran after frame " +
                                  std::to_string(framesRun_) + ", not " + std::to_string(note.frame));
    Exec(note.value.asString());
  }
  if (options_.autoplay && engine::ScriptCommands::Autoplay() && !stopped_ && !LimitReached() &&
      !engine::Application::quitRequested())
    engine::ScriptCommands::Autoplay()(*this);
  // Plays the frames left after the script and the player: if a recording has 600 frames and these
  // ended at frame 400, the last 200 run here.
  RunUntilLimit();
  // A recording the game never ended (it crashed) plays to its last checkpoint.
  if (!stopped_) stopReason_ = replay_->cut ? "end of a recording that was cut short" : "end of recording";
  Finish();
  return exitCode_;
}

// The wall time is filled in by Finish and reads 0.00 before it. With a limit of 600 frames of
// 1/60 s, played in 1.5 s, the line is "fuelrun: stopped (frame limit) after 10.00 s of game time
// (600 frames) in 1.50 s".
std::string Runner::EndingLine() const {
  char text[160];
  std::snprintf(text, sizeof text, "%.2f s of game time (%ld frame%s) in %.2f s", secondsRun_, framesRun_,
                framesRun_ == 1 ? "" : "s", wallSeconds_);
  return std::string("fuelrun: stopped (") + stopReason_ + ") after " + text;
}

// ---- the command line ----------------------------------------------------------------

void PrintVersion(std::ostream& out) {
  out << "fuelrun " << FUELRUN_VERSION << "\n";
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

bool CheckContent(std::ostream& err) {
  engine::ContentSearch found = engine::FindContent();
  if (!found.dir.empty()) return true;
  err << "fuelrun: " << found.Problem() << "\n";
  return false;
}

// The sub-commands come from their registered names, but the option list is written by hand and
// has to be kept in step with ParseCommandLine.
void PrintUsage(std::ostream& out) {
  std::string subcommands;
  for (const std::string& name : Subcommands::Names())
    subcommands += (subcommands.empty() ? "" : ", ") + name;
  out << "usage: fuelrun [--headless] [options]\n"
         "       fuelrun SUBCOMMAND ... ("
      << subcommands
      << ")\n"
         "options:\n"
         "  --headless          run without a window\n"
         "  --autoplay          the built-in player plays the game (after --script, if given)\n"
         "  --autoplay-policy WORDS  its choices: levels=all|first buy=cheapest|none double=take|skip\n"
         "                      ads=watch|close freecash=take|skip daily=claim|skip cutscenes=watch|skip\n"
         "                      retries=N freeroam=S\n"
         "  --data-dir DIR      where the preference store and logs live\n"
         "  --seed N            seed of the random generator (default 1)\n"
         "  --script FILE       play a script ('-' reads standard input)\n"
         "  --trace FILE        write the trace as JSON lines\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds (simulated, or the wall clock in the window)\n"
         "  --realtime          pace the headless run to the wall clock\n"
         "  --offline           no network at all\n"
         "  --settings FILE     settings merged over content/settings.json\n"
         "  --set KEY=JSON      one setting (after --settings)\n"
         "  --first-scene NAME  the scene the run starts in (default Splash)\n"
         "  --record FILE       write the session (input, time steps, answers) to replay it exactly\n"
         "  --replay FILE       play a recorded session again (its own seed, settings, progress, script)\n"
         "  --verbose, -v       info lines of the log on standard error too\n"
         "  --version           print the version and exit\n"
         "  --help, -h          print this and exit\n"
         "window only:\n"
         "  --screenshot-at S FILE  write a PNG of the window once S seconds have passed\n"
         "  --frame-stats       print frame times when the run ends\n"
         "  --dev-overlay       show the developer overlay from the start (F1 shows and hides it)\n";
}

namespace {
// strtod stops at the first character it cannot use, so end must be at the end of the text: "2.5"
// passes and "2.5s" does not. The isfinite test turns away "inf", "nan" and numbers too large for
// a double, such as "1e999".
bool ParseWhole(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
// strtoull accepts a minus sign and wraps, so "-1" would come back as the largest value without
// the check on the first character. errno is cleared first because strtoull sets it on overflow
// but does not reset it on success.
bool ParseWhole(const std::string& text, unsigned long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(text.c_str(), &end, 10);
  return !text.empty() && text[0] != '-' && end && *end == '\0' && errno == 0;
}
}  // namespace

// Goes through the arguments once and stops at the first bad one, when out may already be partly
// filled. A repeated option that holds one value keeps the last, while --set and --screenshot-at
// add up.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  RunnerOptions& opt = out.runner;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so it is not read as an
    // option of its own. v then points into args.
    auto value = [&](const std::string*& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = &args[++i];
      return true;
    };
    // The minimum itself is allowed: "--seconds 0" is valid and stops before the first frame,
    // unlike the default of -1, which means no limit.
    auto number = [&](double& v, double min) {
      const std::string* text = nullptr;
      if (!value(text)) return false;
      if (!ParseWhole(*text, v) || v < min) {
        error = a + " takes a number, not \"" + *text + "\"";
        return false;
      }
      return true;
    };
    auto integer = [&](unsigned long long& v, unsigned long long max) {
      const std::string* text = nullptr;
      if (!value(text)) return false;
      if (!ParseWhole(*text, v) || v > max) {
        error = a + " takes a whole number, not \"" + *text + "\"";
        return false;
      }
      return true;
    };
    const std::string* v = nullptr;
    double d = 0;
    unsigned long long n = 0;
    if (a == "--headless")
      out.headless = true;
    else if (a == "--autoplay")
      opt.autoplay = true;
    else if (a == "--realtime")
      opt.realtime = true;
    else if (a == "--offline")
      opt.offline = true;
    else if (a == "--frame-stats")
      out.frameStats = true;
    else if (a == "--dev-overlay")
      out.devOverlay = true;
    else if (a == "--verbose" || a == "-v")
      opt.verbose = true;
    else if (a == "--help" || a == "-h")
      out.help = true;
    else if (a == "--version")
      out.version = true;
    else if (a == "--data-dir") {
      if (!value(v)) return false;
      opt.dataDir = *v;
    } else if (a == "--script") {
      if (!value(v)) return false;
      opt.scriptPath = *v;
    } else if (a == "--autoplay-policy") {
      if (!value(v)) return false;
      // Parsed only to report bad words now; the text itself is what is kept, and a recording's
      // header stores it in that form.
      AutoplayPolicy policy;
      if (!AutoplayPolicy::Parse(*v, policy, error)) return false;
      opt.autoplay = true;
      opt.autoplayPolicy = *v;
    } else if (a == "--record") {
      if (!value(v)) return false;
      opt.recordPath = *v;
    } else if (a == "--replay") {
      if (!value(v)) return false;
      opt.replayPath = *v;
    } else if (a == "--trace") {
      if (!value(v)) return false;
      opt.tracePath = *v;
    } else if (a == "--settings") {
      if (!value(v)) return false;
      opt.settingsPath = *v;
    } else if (a == "--seed") {
      if (!integer(n, UINT64_MAX)) return false;
      opt.seed = n;
    } else if (a == "--frames") {
      // The maximum keeps the cast to long in range; a count that turned negative would mean no
      // limit at all.
      if (!integer(n, LONG_MAX)) return false;
      opt.frames = static_cast<long>(n);
    } else if (a == "--seconds") {
      if (!number(d, 0)) return false;
      opt.seconds = d;
    } else if (a == "--first-scene") {
      if (!value(v)) return false;
      if (!engine::SceneManager::Exists(*v)) {
        error = "no scene named \"" + *v + "\"; the scenes are";
        for (const std::string& name : engine::SceneManager::RegisteredNames())
          error += " \"" + name + "\"";
        return false;
      }
      opt.firstScene = *v;
      // Set for any named scene, Splash included, where Start ignores it because the splash builds
      // these objects itself.
      opt.longLivedObjects = true;
    } else if (a == "--screenshot-at") {
      CommandLine::TimedScreenshot shot;
      // || works from left to right, so the seconds are taken first and the file name after them.
      if (!number(shot.seconds, 0) || !value(v)) return false;
      shot.path = *v;
      out.screenshotsAt.push_back(std::move(shot));
    } else if (a == "--set") {
      if (!value(v)) return false;
      // Splits at the first equals sign, so the value may contain more of them; an empty key is
      // refused.
      auto eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set takes KEY=JSON";
        return false;
      }
      // Text that is not valid JSON is taken as a plain string, which saves quoting in the shell:
      // "a=0.5" stores a number and "a=fast" the string "fast".
      auto parsed = engine::json::Parse(v->substr(eq + 1));
      opt.settingsOverride.Set(v->substr(0, eq),
                               parsed.ok ? parsed.value : engine::json::Value(v->substr(eq + 1)));
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

}  // namespace app
