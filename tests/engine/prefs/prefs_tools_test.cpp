// The store from the outside: the runner's `expect pref` and the `fuelrun prefs` command.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "prefs_fixture.h"

// POSIX leaves it to the program to declare this variable; RunFuelrun copies the environment from
// it.
extern char** environ;

using engine::PlayerPrefs;
using engine::PrefStore;
using prefstest::ReadAll;
using prefstest::WriteAll;

namespace {

// Registered during static initialization, before a test runs. The name has to match firstScene in
// Options, and the empty function builds nothing.
const engine::SceneRegistration kEmpty("PrefsTest.Empty", [] {});

using PrefsToolsTest = prefstest::PrefsTest;

app::RunnerOptions Options(const std::string& dataDir, const std::string& script) {
  app::RunnerOptions o;
  o.dataDir = dataDir;
  o.firstScene = "PrefsTest.Empty";
  o.scriptText = script;
  o.keepTrace = true;
  o.echoLogs = false;
  return o;
}

// The store closes on return, so what opens the path next finds a finished file. A failed ASSERT
// leaves only this function, not the test that called it.
void Seed(const std::string& path) {
  PrefStore store;
  ASSERT_TRUE(store.Open(path));
  store.SetInt("TotalEarning", 500);
  store.SetFloat("Sound", -20.0f);
  store.SetFloat("gameoverUnlockLastBarFill", 0.1f);
  store.SetString("GameOverStatus", "Level Completed");
  ASSERT_TRUE(store.Commit());
}

TEST_F(PrefsToolsTest, ExpectPrefComparesByTheStoredType) {
  Seed(storePath());
  struct Case {
    const char* line;
    const char* failure;  // empty: passes; else a part of the message
  };
  const Case cases[] = {
      {"expect pref TotalEarning 500", ""},
      {"expect pref TotalEarning 501", "is the int 500, not 501"},
      {"expect pref TotalEarning 500.0", "is not an int"},
      {"expect pref Sound -20", ""},
      {"expect pref Sound -20.001", ""},
      {"expect pref Sound -20.01", "is the float -20, not -20.01"},
      {"expect pref gameoverUnlockLastBarFill 0.1", ""},
      {"expect pref Sound loud", "is not a number"},
      {"expect pref GameOverStatus \"Level Completed\"", ""},
      {"expect pref GameOverStatus Level", "is the string \"Level Completed\", not \"Level\""},
      {"expect pref Missing 0", "there is no pref \"Missing\""},
      {"expect pref TotalEarning", "usage: expect pref KEY VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case is a run of its own on the same directory, so the seeded values also have to
    // outlast the runs before it.
    app::Runner r(Options(dir_str(), std::string(c.line) + "\n"));
    int code = r.Run();
    if (*c.failure == 0) {
      EXPECT_EQ(code, 0) << r.error();
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_NE(r.error().find(c.failure), std::string::npos) << r.error();
    }
  }
}

TEST_F(PrefsToolsTest, ExpectPrefSeesUnsavedSetsAndTheRunSavesThemAtTheEnd) {
  std::string trace = (dir_ / "trace.jsonl").string();
  {
    auto o = Options(dir_str(), "");
    o.tracePath = trace;
    app::Runner r(o);
    // Start and Exec instead of Run, so that the test can set a preference between the start and
    // the check.
    r.Start();
    PlayerPrefs::SetInt("TotalEarning", 750);
    EXPECT_TRUE(r.Exec("expect pref TotalEarning 750")) << r.error();
  }
  // The runner has been destroyed by now, which is what saved the value and finished the trace
  // file.
  PrefStore store;
  ASSERT_TRUE(store.Open(storePath(), engine::PrefOpenMode::kInspect)) << store.error();
  EXPECT_EQ(store.GetInt("TotalEarning"), 750);
  std::ifstream in(trace);
  std::string line, last;
  // Keeps the last preference record, which has to be the save made at the end: one changed key,
  // so 1.
  while (std::getline(in, line))
    if (line.find("\"pref\"") != std::string::npos) last = line;
  EXPECT_NE(last.find("\"save\":1"), std::string::npos) << last;
}

struct Output {
  // Stays -1 when a pipe or the spawn fails, and is -1 as well when a signal ended the process.
  int code = -1;
  std::string out, err;
};

// Runs the fuelrun binary with `args` (no shell between), with XDG_DATA_HOME set to `xdg`.
Output RunFuelrun(const std::vector<std::string>& args, const std::string& xdg) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The write ends become the child's stdout and stderr. The child has no use for the read ends
  // and closes them.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  std::vector<std::string> all = {FUELRUN_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, so that vector must not change until the spawn is
  // done; the same holds for `env` and `envp`.
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  // An inherited XDG_DATA_HOME is left out so that the one added below is the only one the child
  // sees.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
  env.push_back("XDG_DATA_HOME=" + xdg);
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, FUELRUN_BINARY, &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent's copies of the write ends have to go, or read would never report the end and drain
  // would hang.
  close(out[1]);
  close(err[1]);
  Output o;
  auto drain = [](int fd, std::string& to) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
      to.append(buf, static_cast<size_t>(n));
    close(fd);
  };
  // Reading comes before waitpid: a child whose output fills the pipe blocks until somebody reads,
  // and would never exit.
  drain(out[0], o.out);
  drain(err[0], o.err);
  // posix_spawn returns its error instead of setting a pid, so there is no child to wait for. The
  // drains above ended at once and closed the pipes.
  if (rc != 0) return o;
  int status = 0;
  waitpid(pid, &status, 0);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST_F(PrefsToolsTest, PrefsCommandSetsAndPrintsTheStore) {
  std::string xdg = (dir_ / "xdg").string();
  // This is also the default directory under `xdg`, so the commands with and without --data-dir
  // share one store.
  std::string data = xdg + "/fuelrun";
  const std::string awkward = "key with \"quotes\" and ünïcødé";
  const std::vector<std::vector<std::string>> sets = {
      {"prefs", "--data-dir", data, "set", "TotalEarning", "int", "500"},
      {"prefs", "--data-dir", data, "set", "Sound", "float", "-20"},
      {"prefs", "--data-dir", data, "set", "gameoverUnlockLastBarFill", "float", "0.1"},
      {"prefs", "--data-dir", data, "set", awkward, "string", "it's \"Crash\"; DROP TABLE prefs"},
      // Without --data-dir the command uses the default data directory.
      {"prefs", "set", "Mode", "int", "2"},
  };
  for (const auto& args : sets) {
    Output o = RunFuelrun(args, xdg);
    EXPECT_EQ(o.code, 0) << o.err;
  }

  Output shown = RunFuelrun({"prefs", "--data-dir", data}, xdg);
  ASSERT_EQ(shown.code, 0) << shown.err;
  auto parsed = engine::json::Parse(shown.out);
  ASSERT_TRUE(parsed.ok) << shown.out;
  std::vector<std::string> keys;
  for (auto& [k, v] : parsed.value.asObject())
    keys.push_back(k);
  // Sorted by bytes and not by the order of setting: "Mode" was set last but comes first, and
  // capitals come before small letters.
  EXPECT_EQ(keys, (std::vector<std::string>{"Mode", "Sound", "TotalEarning", "gameoverUnlockLastBarFill",
                                            awkward}));
  const auto& doc = parsed.value;
  EXPECT_EQ(engine::json::Write(doc["TotalEarning"]), R"({"type":"int","value":500})");
  EXPECT_EQ(doc["Sound"]["type"].asString(), "float");
  EXPECT_EQ(doc["Sound"]["value"].asDouble(), -20.0);
  EXPECT_EQ(doc["gameoverUnlockLastBarFill"]["type"].asString(), "float");
  // JSON numbers are read as doubles, and the double 0.1 differs from 0.1f; narrowing it gives
  // back the stored float.
  EXPECT_EQ(static_cast<float>(doc["gameoverUnlockLastBarFill"]["value"].asDouble()), 0.1f);
  EXPECT_EQ(doc[awkward]["value"].asString(), "it's \"Crash\"; DROP TABLE prefs");

  Output compact = RunFuelrun({"prefs", "--compact"}, xdg);
  ASSERT_EQ(compact.code, 0) << compact.err;
  EXPECT_EQ(compact.out, engine::json::Write(doc) + "\n");

  // Looking leaves no journal files behind.
  std::vector<std::string> files;
  for (auto& f : std::filesystem::directory_iterator(data))
    files.push_back(f.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite3"});
}

TEST_F(PrefsToolsTest, PrefsCommandRefusesBadInputAndChangesNothing) {
  Seed(storePath());
  std::string before = ReadAll(storePath());
  // Among these, 99999999999 is beyond INT_MAX (2147483647) and 1e99 is beyond the largest float
  // (about 3.4e38). They have to be refused, not clamped. The last two lack a value or name an
  // unknown action.
  const std::vector<std::vector<std::string>> bad = {
      {"set", "TotalEarning", "int", "12abc"}, {"set", "TotalEarning", "int", "99999999999"},
      {"set", "TotalEarning", "int", ""},      {"set", "Sound", "float", "loud"},
      {"set", "Sound", "float", "1e99"},       {"set", "TotalEarning", "bool", "1"},
      {"set", "TotalEarning", "int"},          {"get", "TotalEarning"},
  };
  for (const auto& args : bad) {
    std::vector<std::string> all = {"prefs", "--data-dir", dir_str()};
    all.insert(all.end(), args.begin(), args.end());
    Output o = RunFuelrun(all, dir_str());
    // Bad usage exits with 2, unlike the 1 for a store that cannot be read. The size check keeps
    // the message from indexing past the shorter commands.
    EXPECT_EQ(o.code, 2) << args[0] << " " << (args.size() > 3 ? args[3] : "");
    EXPECT_NE(o.err.find("usage:"), std::string::npos);
  }
  // Comparing all bytes shows that the file was not even rewritten with the same values.
  EXPECT_EQ(ReadAll(storePath()), before);
}

TEST_F(PrefsToolsTest, PrintingLeavesAMissingOrBadStoreAsItIs) {
  std::string missing = (dir_ / "nothing here").string();
  // A missing store prints as an empty object and counts as success, and looking must not create
  // the directory.
  Output empty = RunFuelrun({"prefs", "--data-dir", missing}, dir_str());
  EXPECT_EQ(empty.code, 0) << empty.err;
  EXPECT_EQ(empty.out, "{}\n");
  EXPECT_FALSE(std::filesystem::exists(missing));

  WriteAll(storePath(), "not a database");
  Output bad = RunFuelrun({"prefs", "--data-dir", dir_str()}, dir_str());
  // An engine would move such a file aside and start afresh. The printing command only reports its
  // path and leaves it in place.
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find(storePath()), std::string::npos) << bad.err;
  EXPECT_EQ(ReadAll(storePath()), "not a database");
  EXPECT_TRUE(MovedAside().empty());
}

}  // namespace
