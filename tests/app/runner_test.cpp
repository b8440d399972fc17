/*
 * Runs app::Runner on short text scripts and checks its exit code, error text, trace records and
 * progress lines. The small scenes registered at namespace scope exist before a test starts, and
 * Options builds settings that begin in one of them with an emptied data folder. Run plays a whole
 * script, while one test calls Start and then Exec so it can change the clock in between. The last
 * test launches the built program through the shell and reads its results back from files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/trace.h"

using namespace engine;

namespace {

// A title scene that moves on to a menu after two seconds, with a panel shown at 1 s.
struct Title : Component {
  Handle<GameObject> panel;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    co_await Wait(1.0);
    panel->SetActive(true);
    co_await Wait(1.0);
    SceneManager::LoadSceneAsync("Test.Menu");
  }
};

// Parenting Panel to Canvas gives the path Canvas/Panel that the script looks up. The panel is
// switched off during setup, so the first expectation finds it hidden.
const SceneRegistration kTitle("Test.Title", [] {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  panel->SetActive(false);
  GameObject::Create("Title")->AddComponent<Title>()->panel = panel;
});
const SceneRegistration kMenu("Test.Menu", [] { GameObject::Create("Menu"); });

// A screen that shows its banner from Start, as most screens set themselves up.
struct ShowOnStart : Component {
  // Assigned after AddComponent returns, so this scene depends on Start running later than that.
  Handle<GameObject> banner;
  void Start() override { banner->SetActive(true); }
};
const SceneRegistration kStarting("Test.Starting", [] {
  GameObject* banner = GameObject::Create("Banner");
  banner->SetActive(false);
  GameObject::Create("Screen")->AddComponent<ShowOnStart>()->banner = banner;
});

std::filesystem::path TempDir(const std::string& name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("fuelrun-test-" + name + "-" + std::to_string(::getpid()));
  // The process id keeps parallel test processes apart; within one process the same name gives the
  // same folder, and this empties it. A second call therefore also wipes the folder of a Runner
  // that is still alive.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

app::RunnerOptions Options(const std::string& script) {
  app::RunnerOptions o;
  o.dataDir = TempDir("runner").string();
  o.firstScene = "Test.Title";
  o.scriptText = script;
  o.keepTrace = true;
  o.echoLogs = false;
  return o;
}

// The waits land just past the scene's own marks: 1.05 s is after the panel at 1 s, and 2.05 s is
// after the menu load at 2 s.
TEST(Runner, PlaysAScriptAndTracesIt) {
  app::Runner r(
      Options("expect scene Test.Title\n"
              "expect active Canvas/Panel false   # hidden at first\n"
              "wait 1.05\n"
              "expect active Canvas/Panel\n"
              "wait 1\n"
              "expect scene \"Test.Menu\"\n"));
  EXPECT_EQ(r.Run(), 0) << r.error();
  auto scenes = r.trace().Select("scene");
  // Staying in Test.Title gives one scene record, so the other two come from the asynchronous load
  // of the menu, ending with its activation.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[0]["name"].asString(), "Test.Title");
  EXPECT_EQ(scenes[2]["name"].asString(), "Test.Menu");
  EXPECT_EQ(scenes[2]["event"].asString(), "activate");
  EXPECT_NEAR(scenes[2]["rt"].asDouble(), 2.0, 1.0 / 60 + 1e-6);
  auto expects = r.trace().Select("expect");
  ASSERT_EQ(expects.size(), 4u);
  for (auto& e : expects)
    EXPECT_TRUE(e["ok"].asBool());
}

TEST(Runner, ExitCodesNameTheFailingLine) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"wait 0.5\nexpect scene Test.Menu\nwait 5\n", 1, "script line 2"},
      {"bogus 1\n", 1, "unknown command \"bogus\""},
      {"wait soon\n", 1, "usage: wait SECONDS"},
      {"wait inf\n", 1, "usage: wait SECONDS"},
      {"frames nan\n", 1, "usage: frames COUNT"},
      {"expect nothing\n", 1, "unknown expectation"},
      {"quit\nexpect scene Nowhere\n", 0, ""},
  };
  for (const Case& c : cases) {
    app::Runner r(Options(c.script));
    EXPECT_EQ(r.Run(), c.code) << c.script;
    // Searching for an empty message would match any error, so that case compares the whole text.
    if (*c.message == '\0')
      EXPECT_EQ(r.error(), "") << c.script;  // a run that succeeds reports nothing
    else
      EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
}

TEST(Runner, AnExpectationOnTheFirstLineSeesTheFirstFrame) {
  auto o = Options("expect active Banner\nexpect active Banner\n");
  o.firstScene = "Test.Starting";
  app::Runner r(o);
  EXPECT_EQ(r.Run(), 0) << r.error();
  auto expects = r.trace().Select("expect");
  ASSERT_EQ(expects.size(), 2u);
  EXPECT_EQ(expects[0]["frame"].asInt(), expects[1]["frame"].asInt())
      << "only the first expectation runs a frame";
}

// Earns coins the way the game stores them, then moves on.
struct Earner : Component {
  void Start() override {
    // Stored before the load, so the progress line for Test.Menu already reads 750.
    PlayerPrefs::SetInt("TotalEarning", 750);
    SceneManager::LoadScene("Test.Menu");
  }
};
const SceneRegistration kEarning("Test.Earning",
                                 [] { GameObject::Create("Earner")->AddComponent<Earner>(); });

TEST(Runner, ProgressLinesShowTheStoredCoinBalance) {
  auto o = Options("frames 2\n");
  o.firstScene = "Test.Earning";
  std::ostringstream progress;
  o.progress = &progress;
  app::Runner r(o);
  EXPECT_EQ(r.Run(), 0) << r.error();
  EXPECT_NE(progress.str().find("scene \"Test.Earning\" load (direct), coins 0\n"), std::string::npos)
      << progress.str();
  EXPECT_NE(progress.str().find("scene \"Test.Menu\" load (direct), coins 750\n"), std::string::npos)
      << progress.str();
  // Two frames of 1/60 s are 0.033 s, printed as 0.03.
  EXPECT_NE(r.EndingLine().find("stopped (end of script) after 0.03 s of game time (2 frames)"),
            std::string::npos)
      << r.EndingLine();
}

TEST(Runner, LimitsEndTheRunAndTimeScaleZeroDoesNotStopWait) {
  auto o = Options("");
  o.seconds = 1.5;
  app::Runner r(o);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NEAR(r.engine().clock().unscaledTime, 1.5, 1e-6);
  // The limit of 1.5 s falls before the title's load at 2 s, so only the first scene is recorded.
  EXPECT_EQ(r.trace().Select("scene").size(), 1u);

  app::Runner paused(Options("wait 3\nexpect scene Test.Title\n"));
  paused.Start();
  // The title's routine waits in scaled time and stands still, while the script's wait counts
  // unscaled time. After 3 s the scene is therefore still Test.Title, though its load is due at 2
  // s.
  paused.engine().clock().timeScale = 0;
  EXPECT_TRUE(paused.Exec("wait 3"));
  EXPECT_TRUE(paused.Exec("expect scene Test.Title"));
  EXPECT_NEAR(paused.engine().clock().unscaledTime, 3.0, 1e-6);
}

TEST(Runner, BinaryWritesTheTraceAndFailsOnAFailedExpectation) {
  auto dir = TempDir("binary");
  std::string trace = (dir / "trace.jsonl").string();
  std::string script = (dir / "s.txt").string();
  std::ofstream(script) << "wait 0.5\nexpect scene \"Game Over\"\n";
  std::string cmd = std::string(FUELRUN_BINARY) + " --headless --data-dir " + dir.string() + " --trace " +
                    trace + " --script " + script + " 2>" + (dir / "err.txt").string();
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, from which WEXITSTATUS takes the program's own exit code.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err(dir / "err.txt");
  std::string errText((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(errText.find("script line 2"), std::string::npos) << errText;
  std::ifstream in(trace);
  std::string first;
  std::getline(in, first);
  auto rec = json::Parse(first);
  ASSERT_TRUE(rec.ok) << first;
  EXPECT_EQ(rec.value["kind"].asString(), "scene");
  EXPECT_EQ(rec.value["name"].asString(), "Splash");
  EXPECT_TRUE(rec.value.Find("frame") && rec.value.Find("t") && rec.value.Find("rt"));
}

}  // namespace
