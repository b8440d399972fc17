/*
 * Writes a run to disk as JSON lines and feeds one back. While recording, input and deliveries
 * noted during a frame are held until it ends and go out as one line, while settings and notes are
 * written at once. A running checksum covers what precedes each checkpoint, and Parse repeats the
 * same sum to accept a file. While replaying, time steps come from the session, and a recorded
 * setting is used once, either by a live change through Take or by ApplyDue.
 */
#include "engine/replay/recording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content_dir.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

namespace engine {

namespace {

// 64-bit FNV-1a: enough to tell a damaged or hand-edited file, and no dependency for it.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(std::string_view s) {
    // The unsigned char keeps bytes above 127 from being sign-extended before the xor, so the sum
    // is the same whether the platform's char is signed or not.
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

// Built on first use, because registrations are static objects in other source files and may run
// before this file's own globals exist.
std::map<std::string, std::function<void(const json::Value&)>, std::less<>>& Actions() {
  static std::map<std::string, std::function<void(const json::Value&)>, std::less<>> actions;
  return actions;
}

// A recording is read whole; an hour in the window is a few tens of megabytes.
constexpr std::uintmax_t kMaxRecordingBytes = 1ull << 30;
constexpr uint64_t kCheckpointFrames = 60;

struct RecordingSystem : EngineSystem {
  // Recording.
  std::FILE* file = nullptr;
  std::string path;
  Fnv sum;
  uint64_t frameLines = 0;
  double dt = 0;
  json::Value input;
  json::Value deliveries;
  // Replaying.
  std::shared_ptr<RecordedSession> session;
  size_t nextAction = 0;  // actions before it are all used
  std::string divergence;
  bool applying = false;

  ~RecordingSystem() override { Close(); }

  // Adds to the sum the same bytes it writes, newline included; Parse adds the newline back by
  // hand because it splits lines without it.
  void WriteLine(const json::Value& v) {
    std::string line = json::Write(v) + "\n";
    sum.Add(line);
    std::fwrite(line.data(), 1, line.size(), file);
  }

  // Does nothing without an open file, so the destructor, Finish and a new start may all call it.
  // The end line stays out of the sum, since it carries the sum of what precedes it.
  void Close() {
    if (!file) return;
    json::Object end{{"end", true}, {"frames", frameLines}, {"checksum", sum.Hex()}};
    std::string line = json::Write(json::Value(std::move(end))) + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    bool ok = std::fflush(file) == 0;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (!ok) Log::Error("the recording " + path + " could not be written completely");
  }

  void OnFrameBegin(double& step) override {
    if (file) {
      dt = step;
      return;
    }
    if (!session) return;
    ApplyDue();
    uint64_t frame = Engine::Current()->clock().frame;  // the one about to run is frame + 1
    // Frames are numbered from 1 but stored from 0: with 5 frames completed, frames[5] is frame 6.
    // Past the last one the live step stands.
    if (frame < session->frames.size())
      step = session->frames[frame].dt;
    else
      Diverged("the run went on past the recording's " + std::to_string(session->frames.size()) + " frames");
  }

  void OnFrameEnd() override {
    if (!file) return;
    json::Object line{{"f", Engine::Current()->clock().frame}, {"dt", dt}};
    if (!input.isNull()) line.emplace_back("in", std::move(input));
    if (!deliveries.isNull()) line.emplace_back("d", std::move(deliveries));
    // A moved-from value is not certain to be null, and the next frame's isNull tests rely on it.
    input = json::Value();
    deliveries = json::Value();
    WriteLine(json::Value(std::move(line)));
    ++frameLines;
    // Once a second a checkpoint vouches for what came before and it goes to the disk, so a
    // game that crashes or is killed leaves a recording that plays up to its last second.
    if (frameLines % kCheckpointFrames == 0) {
      // Hex() is taken before WriteLine adds this line, so the checkpoint vouches for the lines
      // above it; the line itself then counts towards the next sum, as in Parse.
      WriteLine(json::Value(json::Object{{"check", sum.Hex()}, {"frames", frameLines}}));
      std::fflush(file);
    }
  }

  // A suspended app may be ended by the system without another call, so what is buffered goes out
  // now.
  void OnSuspend() override {
    if (file) std::fflush(file);
  }

  // Applies the settings taken at or before the completed frame count that Take has not used.
  // While applying is set, Take lets an apply function's own call through with its arguments
  // unchanged, and a nested ApplyDue does nothing.
  void ApplyDue() {
    if (!session || applying) return;
    uint64_t frame = Engine::Current()->clock().frame;
    auto& actions = session->actions;
    applying = true;
    for (size_t i = nextAction; i < actions.size() && actions[i].frame <= frame; ++i) {
      if (actions[i].used) continue;
      actions[i].used = true;
      auto it = Actions().find(actions[i].kind);
      if (it != Actions().end()) it->second(actions[i].args);
    }
    applying = false;
    while (nextAction < actions.size() && actions[nextAction].used)
      ++nextAction;
  }

  // Keeps the first reason only, since later ones often follow from it.
  void Diverged(const std::string& why) {
    if (!divergence.empty()) return;
    divergence = why;
    Log::Warning("the replay left its recording: " + why);
  }
};

RecordingSystem* Find() {
  Engine* e = Engine::Current();
  return e ? e->FindSystem<RecordingSystem>() : nullptr;
}

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// One frame line; the reason when it does not read.
std::string ReadFrame(const json::Value& v, std::vector<RecordedSession::Frame>& frames) {
  const json::Value* f = v.Find("f");
  const json::Value* dt = v.Find("dt");
  if (!f || !dt || !dt->isNumber()) return "neither a frame nor a setting";
  // Frame lines must count 1, 2, 3 without a gap, so a recording has to start before the first
  // frame ends. With two frames read, only f = 3 is accepted.
  if (f->asInt() != static_cast<int64_t>(frames.size() + 1))
    return "frame " + json::Write(*f) + " out of order";
  RecordedSession::Frame frame;
  frame.dt = dt->asDouble();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(frame.dt >= 0 && frame.dt < 3600)) return "a time step of " + json::Write(*dt);
  if (const json::Value* in = v.Find("in")) {
    std::string why;
    if (!Input::CheckRecordedBatch(*in, why)) return why;
    frame.input = *in;
  }
  if (const json::Value* d = v.Find("d")) {
    if (!d->isArray()) return "deliveries that are not a list";
    frame.deliveries = *d;
  }
  frames.push_back(std::move(frame));
  return {};
}

}  // namespace

// Registering a kind again replaces its function. Parse looks kinds up in the same table, so
// registration has to come before loading.
RecordedActionRegistration::RecordedActionRegistration(std::string kind,
                                                       std::function<void(const json::Value&)> apply) {
  Actions()[std::move(kind)] = std::move(apply);
}

bool RecordedSession::Parse(std::string_view text, RecordedSession& out, std::string& error) {
  // Clears what an earlier load left. On failure out may hold the lines read so far, so use it
  // only after true.
  out = RecordedSession();
  // A last line without its newline is where a game that stopped (a crash, a kill) cut it.
  std::vector<std::string_view> lines;
  bool partial = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      partial = true;
      break;
    }
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  if (lines.empty()) return Fail(error, partial ? "it was cut short within its first line" : "it is empty");
  auto head = json::Parse(lines.front());
  if (!head.ok || !head.value.isObject() || head.value["format"].asString() != kFormat)
    return Fail(error, "it is not a fuelrun recording");
  if (head.value["version"].asInt(-1) != kVersion)
    return Fail(error, "it is a recording of format version " + json::Write(head.value["version"]) +
                           ", this build reads version " + std::to_string(kVersion));
  out.header = std::move(head.value);
  auto last = json::Parse(lines.back());
  // Decides how strict the loop is: with a whole end line present, a bad line refuses the file;
  // without one, a bad line after a checkpoint just stops the reading. The size test keeps the
  // header from counting as the end.
  const bool ended = !partial && lines.size() > 1 && last.ok && last.value["end"].asBool();

  Fnv sum;
  sum.Add(lines.front());
  sum.Add("\n");
  // What the last checkpoint vouched for: a recording that never ended plays up to there.
  size_t goodFrames = 0, goodActions = 0, goodNotes = 0;
  bool checked = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    auto parsed = json::Parse(lines[i]);
    const json::Value& v = parsed.value;
    std::string why;
    if (!parsed.ok || !v.isObject()) why = "not a JSON object";
    // The sum is compared before this line is added to it, matching the writer. A mismatch refuses
    // the whole file, even one with good checkpoints earlier.
    if (why.empty() && (v.Find("check") || v.Find("end"))) {
      const bool isEnd = v["end"].asBool();
      if ((isEnd ? v["checksum"] : v["check"]).asString() != sum.Hex())
        return Fail(error,
                    "its checksum does not match: the file was changed or damaged after it was recorded");
      if (v["frames"].asInt(-1) != static_cast<int64_t>(out.frames.size()))
        return Fail(error, where + "its frame count does not match its frames");
      if (isEnd) {
        if (i + 1 != lines.size()) return Fail(error, where + "lines after its end");
        return true;
      }
      goodFrames = out.frames.size();
      goodActions = out.actions.size();
      goodNotes = out.notes.size();
      checked = true;
      sum.Add(lines[i]);
      sum.Add("\n");
      continue;
    }
    sum.Add(lines[i]);
    sum.Add("\n");
    if (why.empty()) {
      if (const json::Value* kind = v.Find("a")) {
        if (Actions().count(kind->asString()))
          out.actions.push_back({static_cast<uint64_t>(v["f"].asInt()), kind->asString(), v["v"], false});
        else
          why = "this build does not know the recorded setting \"" + kind->asString() + "\"";
      } else if (const json::Value* note = v.Find("n")) {
        out.notes.push_back({static_cast<uint64_t>(v["f"].asInt()), note->asString(), v["v"]});
      } else {
        why = ReadFrame(v, out.frames);
      }
    }
    if (why.empty()) continue;
    // Past its last checkpoint, a recording that never ended may end in anything.
    if (!ended && checked) break;
    return Fail(error, where + why);
  }
  if (!checked)
    return Fail(error, "it was cut short before its first checkpoint (the game stopped within a second)");
  // Drops what was read after the last checkpoint: a run stopped at 130 frames has checkpoints at
  // 60 and 120, so 120 frames stay, with the actions and notes seen by then.
  out.frames.resize(goodFrames);
  out.actions.resize(goodActions);
  out.notes.resize(goodNotes);
  out.cut = true;
  return true;
}

bool RecordedSession::Load(const std::string& path, RecordedSession& out, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(error, "cannot read it: " + ec.message());
  if (size > kMaxRecordingBytes) return Fail(error, "it is larger than 1 GiB");
  // Binary, so the byte count matches file_size and no newline is translated under the checksum.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot read it");
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (!in) return Fail(error, "cannot read it");
  return Parse(text, out, error);
}

bool Recording::StartRecording(const std::string& path, json::Value header, std::string& error) {
  Engine* e = Engine::Current();
  auto& s = e->System<RecordingSystem>();
  s.Close();
  s.file = std::fopen(path.c_str(), "wb");
  if (!s.file) return Fail(error, "cannot write " + path);
  s.path = path;
  s.sum = Fnv();
  s.frameLines = 0;
  json::Object head{{"format", RecordedSession::kFormat}, {"version", RecordedSession::kVersion}};
  for (auto& [k, v] : header.asObject())
    if (k != "format" && k != "version") head.emplace_back(k, v);
  s.WriteLine(json::Value(std::move(head)));
  Input::touchCount();  // the input system exists from the first frame on, as in the replay
  return true;
}

void Recording::StartReplay(std::shared_ptr<RecordedSession> session) {
  auto& s = Engine::Current()->System<RecordingSystem>();
  s.Close();
  s.session = std::move(session);
  s.nextAction = 0;
  s.divergence.clear();
  Input::touchCount();  // from the first frame on, whoever feeds input or not
}

void Recording::Finish() {
  if (RecordingSystem* s = Find()) s->Close();
}

bool Recording::recording() {
  RecordingSystem* s = Find();
  return s && s->file;
}
bool Recording::replaying() {
  RecordingSystem* s = Find();
  return s && s->session;
}
uint64_t Recording::recordedFrames() {
  RecordingSystem* s = Find();
  return s && s->session ? s->session->frames.size() : 0;
}
std::string Recording::divergence() {
  RecordingSystem* s = Find();
  return s ? s->divergence : std::string();
}

bool Recording::Take(std::string_view kind, json::Value& args) {
  RecordingSystem* s = Find();
  if (!s) return true;
  if (s->file) {
    s->WriteLine(json::Value(
        json::Object{{"a", std::string(kind)}, {"f", Engine::Current()->clock().frame}, {"v", args}}));
    return true;
  }
  if (!s->session) return true;
  if (s->applying) return true;
  uint64_t frame = Engine::Current()->clock().frame;
  auto& actions = s->session->actions;
  // With focus then pause both recorded at frame 5, a live pause takes the second entry;
  // nextAction stays on focus, which ApplyDue applies when the next frame begins, and only then
  // passes both. Entries from earlier frames are left to ApplyDue too, hence the exact frame test.
  for (size_t i = s->nextAction; i < actions.size() && actions[i].frame <= frame; ++i) {
    if (actions[i].used || actions[i].frame != frame || actions[i].kind != kind) continue;
    actions[i].used = true;
    args = actions[i].args;
    while (s->nextAction < actions.size() && actions[s->nextAction].used)
      ++s->nextAction;
    return true;
  }
  return false;
}

void Recording::Note(std::string_view kind, json::Value value) {
  RecordingSystem* s = Find();
  if (!s || !s->file) return;
  s->WriteLine(json::Value(json::Object{
      {"n", std::string(kind)}, {"f", Engine::Current()->clock().frame}, {"v", std::move(value)}}));
}

void Recording::ApplyDue() {
  if (RecordingSystem* s = Find()) s->ApplyDue();
}

// One batch per frame: a second call before the frame ends replaces the first, whereas deliveries
// add up.
void Recording::NoteInput(json::Value batch) {
  if (RecordingSystem* s = Find(); s && s->file) s->input = std::move(batch);
}
// Frames count from 1, so 0 and numbers past the recording give null, as does a frame without
// input. The pointer leads into the session and holds while that session is kept.
const json::Value* Recording::InputFor(uint64_t frame) {
  RecordingSystem* s = Find();
  if (!s || !s->session || frame == 0 || frame > s->session->frames.size()) return nullptr;
  const json::Value& in = s->session->frames[frame - 1].input;
  return in.isNull() ? nullptr : &in;
}
void Recording::NoteDelivery(json::Value entry) {
  if (RecordingSystem* s = Find(); s && s->file) s->deliveries.Push(std::move(entry));
}
const json::Value* Recording::DeliveriesFor(uint64_t frame) {
  RecordingSystem* s = Find();
  if (!s || !s->session || frame == 0 || frame > s->session->frames.size()) return nullptr;
  const json::Value& d = s->session->frames[frame - 1].deliveries;
  return d.isNull() ? nullptr : &d;
}
void Recording::Diverged(const std::string& why) {
  if (RecordingSystem* s = Find()) s->Diverged(why);
}

std::string ContentDigest() {
  std::string dir = FindContent().dir;
  if (dir.empty()) return {};
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory order is unspecified, and the digest must not depend on it.
  std::sort(files.begin(), files.end());
  Fnv sum;
  for (const auto& f : files) {
    // Relative names with forward slashes give the same digest wherever the folder lies. The zero
    // bytes mark where name and data end, so a file "ab" holding "c" differs from a file "a"
    // holding "bc".
    sum.Add(std::filesystem::relative(f, dir, ec).generic_string());
    sum.Add(std::string_view("\0", 1));
    std::ifstream in(f, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sum.Add(bytes.str());
    sum.Add(std::string_view("\0", 1));
  }
  return sum.Hex();
}

}  // namespace engine
