// A session played in a real window (a private Xvfb display, the wall clock, keys and the
// mouse through the X server) and replayed headless gives the same trace, record for record,
// apart from what only the window does (its `present` records and its own log line).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/desktop_process.h"
#include "app/desktop/fake_input.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

// What the game did, without the window's own records.
std::vector<std::string> GameRecords(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    engine::json::Value r = engine::json::Parse(line).value;
    const std::string& kind = r["kind"].asString();
    if (kind == "present") continue;
    if (kind == "log" &&
        (r["text"].asString().starts_with("window: ") || r["text"].asString().starts_with("screenshot ")))
      continue;
    out.push_back(line);
  }
  return out;
}

TEST(ReplayWindow, AWindowSessionReplaysHeadlessRecordForRecord) {
  std::string xvfb = desktoptest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
  testsupport::TempDir dir("replaywin");
  desktoptest::VirtualDisplay display(xvfb, 1280, 720, dir.str() + "/xvfb.log");
  ASSERT_NE(display.display(), "") << "Xvfb did not start: "
                                   << desktoptest::ReadText(dir.str() + "/xvfb.log");
  desktoptest::FakeInput input(display.display());

  // A Parking level on an online device whose ads answer at once.
  std::string data = dir.str() + "/data";
  std::filesystem::create_directories(data);
  {
    engine::PrefStore store;
    ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(data)));
    store.SetInt("Mode", 2);
    store.SetInt("CurrentLevel", 1);
    store.SetInt("Privacy", 1);
    ASSERT_TRUE(store.Commit());
  }
  std::ofstream(dir.str() + "/settings.json")
      << engine::json::Write(testsupport::OnlineTestRun(data).settingsOverride);
  // The script drives and clicks; the test's own keys and clicks come through the X server
  // meanwhile, at whatever frames the wall clock gives them.
  std::ofstream(dir.str() + "/script.txt") << "ads watch\n"
                                              "wait 6\n"
                                              "drive 1 0.5 1\n"
                                              "click Canvas/HUD/PauseBtn\n"
                                              "wait 1\n"
                                              "click Canvas/HUD/PauseMenu/Box/Resume\n"
                                              "placement Revive_Rewarded_Ad\n"
                                              "wait 1\n"
                                              "screenshot " +
                                                  dir.str() +
                                                  "/shot.png\n"
                                                  "wait 1\n";
  std::string recording = dir.str() + "/session.jsonl";
  pid_t pid = desktoptest::Spawn(
      {FUELRUN_BINARY, "desktop", "--first-scene", "GamePlayParking", "--data-dir", data, "--settings",
       dir.str() + "/settings.json", "--script", dir.str() + "/script.txt", "--trace",
       dir.str() + "/window.jsonl", "--record", recording},
      desktoptest::WindowEnv(display.display()), dir.str() + "/out.txt", dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  if (input.ok() && desktoptest::WaitForFile(dir.str() + "/window.jsonl", 30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (int i = 0; i < 4; ++i) {
      input.Key(0xff52);  // Up: the keyboard drives alongside the scheme on screen
      input.Click(640, 360);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }
  int code = desktoptest::Wait(pid, 90);
  ASSERT_EQ(code, 0) << desktoptest::ReadText(dir.str() + "/err.txt");
  std::vector<std::string> window = Lines(dir.str() + "/window.jsonl");

  std::string replayTrace = dir.str() + "/replayed.jsonl";
  std::string cmd = std::string(FUELRUN_BINARY) + " --headless --replay " + recording + " --trace " +
                    replayTrace + " >" + dir.str() + "/replay-out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << desktoptest::ReadText(dir.str() + "/replay-out.txt");
  std::vector<std::string> replayed = Lines(replayTrace);

  EXPECT_EQ(GameRecords(window), replayed);
  std::string session = desktoptest::ReadText(recording);
  EXPECT_NE(session.find("\"frontEnd\":\"window\""), std::string::npos);
  if (!input.ok())
    std::cout << "[ note ] libX11/libXtst cannot be loaded: only the script played the window\n";
  if (input.ok()) {
    EXPECT_NE(session.find("{\"k\":\"key\""), std::string::npos) << "no key of the X server was recorded";
    EXPECT_NE(session.find("{\"k\":\"mouse-button\""), std::string::npos) << "no click was recorded";
  }
  auto has = [&](const std::string& kind, const std::string& also) {
    for (const std::string& line : replayed)
      if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos && line.find(also) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(has("click", "\"path\":\"Canvas/HUD/PauseMenu/Box/Resume\""));
  EXPECT_TRUE(has("adsdk", "\"event\":\"show\""));
}

}  // namespace
