// Recorded sessions through the runner: a scripted drive with clicks, input, an ad, network
// flips and a clock change plays back record for record, from the recording alone (its own
// stored progress, settings and script), and a recording this build cannot play is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A Parking level on an online device with quickly answering ads, a few coins to its name.
void SeedProgress(const std::string& dataDir) {
  std::filesystem::create_directories(dataDir);
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(dataDir)));
  store.SetInt("Mode", 2);
  store.SetInt("CurrentLevel", 1);
  store.SetInt("Privacy", 1);
  store.SetInt("TotalEarning", 1234);
  ASSERT_TRUE(store.Commit());
  // The player id an earlier launch signed in with.
  WriteAll(std::filesystem::path(dataDir) / "remote_config_player", "p7Qm2Lx9Rt4Vb8Nc1Zs6Hk3Jd5Wf\n");
}

const char* const kSession = R"(ads watch
wait 4
key up down
frames 30
key up up
touch 960 540
drive 1 0.5 1.5
pad righttrigger 0.6
pad leftx -0.4
frames 20
pad righttrigger 0
pad leftx 0
pad x tap
click Canvas/HUD/PauseBtn
wait 1
click Canvas/HUD/PauseMenu/Box/Resume
net offline
wait 0.5
net online
clock 2027-01-01T08:00
placement Revive_Rewarded_Ad
wait 3
)";

struct Played {
  int code = 0;
  std::string error;
  std::string trace;
};

Played Play(app::RunnerOptions o) {
  Played p;
  {
    app::Runner runner(o);
    p.code = runner.Run();
    p.error = runner.error();
  }
  p.trace = ReadAll(o.tracePath);
  return p;
}

app::RunnerOptions Replay(const std::string& file, const std::string& trace,
                          const std::string& dataDir = "") {
  app::RunnerOptions o;
  o.replayPath = file;
  o.tracePath = trace;
  o.dataDir = dataDir;
  o.echoLogs = false;
  return o;
}

// Records kSession into `dir`/session.jsonl from a data folder a first launch has used.
Played RecordSession(const testsupport::TempDir& dir) {
  std::string data = dir.str() + "/data";
  SeedProgress(data);
  app::RunnerOptions o = testsupport::OnlineTestRun(data, "GamePlayParking");
  o.keepTrace = false;
  o.longLivedObjects = true;
  // A settings file and --set values for the same group: the run merges both, so must its replay.
  o.settingsPath = dir.str() + "/settings.json";
  WriteAll(o.settingsPath, R"({"MaxSimulation":{"Units":{"max-inter-0001":{"FillRate":0}}}})");
  o.scriptText = kSession;
  o.recordPath = dir.str() + "/session.jsonl";
  o.tracePath = dir.str() + "/recorded.jsonl";
  return Play(o);
}

TEST(Replay, AScriptedDriveReplaysRecordForRecordAndTwiceAlike) {
  testsupport::TempDir dir("replay");
  Played recorded = RecordSession(dir);
  ASSERT_EQ(recorded.code, 0) << recorded.error;
  for (const char* kind : {"\"click\"", "\"reward\"", "\"net\"", "\"placement\""})
    EXPECT_NE(recorded.trace.find(std::string("\"kind\":") + kind), std::string::npos) << kind;

  std::string file = dir.str() + "/session.jsonl";
  Played first = Play(Replay(file, dir.str() + "/first.jsonl", dir.str() + "/replayed"));
  Played second = Play(Replay(file, dir.str() + "/second.jsonl"));
  EXPECT_EQ(first.code, 0) << first.error;
  EXPECT_EQ(second.code, 0) << second.error;
  EXPECT_EQ(first.trace, recorded.trace);
  EXPECT_EQ(second.trace, first.trace) << "two replays of one recording differ";

  // The replay started from the recorded progress and ids, not from its own empty folder,
  // and ended where the recorded run did.
  engine::PrefStore a, b;
  ASSERT_TRUE(a.Open(engine::PrefStore::PathIn(dir.str() + "/data"), engine::PrefOpenMode::kInspect));
  ASSERT_TRUE(b.Open(engine::PrefStore::PathIn(dir.str() + "/replayed"), engine::PrefOpenMode::kInspect));
  EXPECT_EQ(a.values(), b.values());
  EXPECT_EQ(ReadAll(dir.str() + "/replayed/remote_config_player"),
            ReadAll(dir.str() + "/data/remote_config_player"));
}

// Signs an edited recording again, as a tool that edits recordings would: 64-bit FNV-1a over
// everything before each checkpoint (once every 60 frames) and before the last line.
std::string Resign(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  std::string out;
  auto add = [&](const std::string& line) {
    for (unsigned char c : line + "\n") {
      h ^= c;
      h *= 1099511628211ull;
    }
    out += line + "\n";
  };
  auto hex = [&] {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf);
  };
  size_t frames = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("{\"check\"") || line.starts_with("{\"end\"")) continue;
    add(line);
    if (line.starts_with("{\"f\":") && ++frames % 60 == 0)
      add("{\"check\":\"" + hex() + "\",\"frames\":" + std::to_string(frames) + "}");
  }
  return out + "{\"end\":true,\"frames\":" + std::to_string(frames) + ",\"checksum\":\"" + hex() + "\"}\n";
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Replay, ARecordingThisBuildCannotPlayIsRefusedWithTheReason) {
  testsupport::TempDir dir("refuse");
  ASSERT_EQ(RecordSession(dir).code, 0);
  const std::string good = ReadAll(dir.str() + "/session.jsonl");
  ASSERT_TRUE(Resign(good) == good) << "the test signs as the recorder does";
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    const char* reason;
  };
  const Case cases[] = {
      {"a changed time step",
       [](const std::string& t) { return ReplaceFirst(t, "\"dt\":0.016666666666666666", "\"dt\":0.02"); },
       "its checksum does not match"},
      {"another game",
       [](const std::string& t) { return Resign(ReplaceFirst(t, "\"game\":\"", "\"game\":\"9.")); },
       "recorded by fuelrun 9."},
      {"other content",
       [](const std::string& t) { return Resign(ReplaceFirst(t, "\"content\":\"", "\"content\":\"0")); },
       "recorded with other content"},
      {"a newer format",
       [](const std::string& t) { return Resign(ReplaceFirst(t, "\"version\":1", "\"version\":2")); },
       "format version 2"},
      {"an unknown input",
       [](const std::string& t) {
         return Resign(ReplaceFirst(t, "\"in\":[{\"k\":\"key\"", "\"in\":[{\"k\":\"pad\""));
       },
       "does not know the recorded input \"pad\""},
      {"an unknown setting",
       [](const std::string& t) { return Resign(ReplaceFirst(t, "{\"a\":\"net\"", "{\"a\":\"rumble\"")); },
       "does not know the recorded setting \"rumble\""},
      {"a data file outside its folder",
       [](const std::string& t) {
         return Resign(ReplaceFirst(t, "\"files\":{", "\"files\":{\"../escape\":\"x\","));
       },
       "not a plain file name"},
      {"cut within its first second",
       [](const std::string& t) {
         size_t at = 0;
         for (int line = 0; line < 10; ++line)
           at = t.find('\n', at) + 1;
         return t.substr(0, at);
       },
       "cut short before its first checkpoint"},
      {"a changed byte before the cut",
       [](const std::string& t) {
         return ReplaceFirst(t, "\"dt\":0.016666666666666666", "\"dt\":0.02").substr(0, t.size() / 2);
       },
       "its checksum does not match"},
      {"not a recording", [](const std::string&) { return std::string("wait 3\n"); },
       "not a fuelrun recording"},
  };
  for (const Case& c : cases) {
    std::string file = dir.str() + "/edited.jsonl";
    WriteAll(file, c.edit(good));
    Played p = Play(Replay(file, dir.str() + "/refused.jsonl"));
    EXPECT_EQ(p.code, 2) << c.name;
    EXPECT_NE(p.error.find("cannot replay " + file + ": "), std::string::npos) << c.name << ": " << p.error;
    EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.name << ": " << p.error;
    EXPECT_EQ(p.trace, "") << c.name << ": a refused replay plays nothing";
  }
}

// Records before the last frame: a run's end (its quit, the last save) is where the two differ.
std::vector<std::string> RecordsBefore(const std::string& trace, int64_t frame) {
  std::vector<std::string> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (engine::json::Parse(line).value["frame"].asInt() < frame) out.push_back(line);
  return out;
}

TEST(Replay, ARecordingTheGameNeverEndedPlaysToItsLastCheckpoint) {
  testsupport::TempDir dir("cut");
  Played recorded = RecordSession(dir);
  ASSERT_EQ(recorded.code, 0);
  // A game that crashed halfway: its last line half written.
  std::string whole = ReadAll(dir.str() + "/session.jsonl");
  std::string file = dir.str() + "/crashed.jsonl";
  WriteAll(file, whole.substr(0, whole.size() / 2));
  Played p;
  int64_t frames = 0;
  {
    app::Runner runner(Replay(file, dir.str() + "/replayed.jsonl"));
    p.code = runner.Run();
    frames = runner.engine().clock().frame;
    EXPECT_NE(runner.EndingLine().find("end of a recording that was cut short"), std::string::npos);
  }
  p.trace = ReadAll(dir.str() + "/replayed.jsonl");
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(frames % 60, 0) << "it ends at a checkpoint, once a second";
  EXPECT_GE(frames, 240);
  EXPECT_EQ(RecordsBefore(p.trace, frames), RecordsBefore(recorded.trace, frames));
}

TEST(Replay, ARunThatLeavesItsRecordingSaysWhereAndFails) {
  testsupport::TempDir dir("diverge");
  ASSERT_EQ(RecordSession(dir).code, 0);
  // As if this build never asked for the work the recording delivered.
  std::string file = dir.str() + "/edited.jsonl";
  WriteAll(file, Resign(ReplaceFirst(ReadAll(dir.str() + "/session.jsonl"),
                                     "\"d\":[{\"s\":", "\"d\":[{\"s\":9999")));
  Played p = Play(Replay(file, dir.str() + "/replayed.jsonl"));
  EXPECT_EQ(p.code, 1);
  EXPECT_NE(p.error.find("the replay did not follow its recording: work number 9999"), std::string::npos)
      << p.error;
}

TEST(Replay, ContentChangedSinceTheRecordingIsRefused) {
  testsupport::TempDir dir("recontent");
  ASSERT_EQ(RecordSession(dir).code, 0);
  // The same game with one level retuned by a designer.
  std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(FUELRUN_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "levels" / "parking_01.json", std::ios::app) << "\n";
  ::setenv("FUELRUN_CONTENT_DIR", content.c_str(), 1);
  Played p = Play(Replay(dir.str() + "/session.jsonl", dir.str() + "/refused.jsonl"));
  ::unsetenv("FUELRUN_CONTENT_DIR");
  EXPECT_EQ(p.code, 2);
  EXPECT_NE(p.error.find("recorded with other content"), std::string::npos) << p.error;
}

TEST(Replay, ItPlaysItsOwnScriptIntoAnEmptyFolderOnly) {
  testsupport::TempDir dir("reopts");
  ASSERT_EQ(RecordSession(dir).code, 0);
  app::RunnerOptions withScript = Replay(dir.str() + "/session.jsonl", dir.str() + "/a.jsonl");
  withScript.scriptText = "wait 1\n";
  Played p = Play(withScript);
  EXPECT_EQ(p.code, 2);
  EXPECT_NE(p.error.find("plays its own script"), std::string::npos) << p.error;
  // A folder with progress in it is never overwritten by a replay.
  Played q = Play(Replay(dir.str() + "/session.jsonl", dir.str() + "/b.jsonl", dir.str() + "/data"));
  EXPECT_EQ(q.code, 2);
  EXPECT_NE(q.error.find("is not empty"), std::string::npos) << q.error;
}

}  // namespace
