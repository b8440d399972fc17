// The free-mode scripts a person can also play by hand, in the free world with its
// traffic: a zone's mission played to the end and back, and five cards that own truck 9.
// A drive that round traffic blocks backs off and tries again, as a player would. The seeds
// are ones whose traffic the autopilot gets through; on others it can stay stuck behind a
// car until the mission's clock runs out.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/prefs/prefs.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "kit/vehicle/Autopilot.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRetries = 10;

// The script's `autodrive` with a player's patience (a failed drive does not end the run):
// round traffic is backed away from; a bare drive plays a free-mode mission through its
// tasks and cutscenes until the game is back in free roaming.
void Drive(app::Runner& runner, const std::string& path) {
  auto inMission = [] { return engine::PlayerPrefs::GetInt("Mode", 1) == 0; };
  std::string why = kit::Autodrive(runner, 600, path);
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    bool missionGoesOn = path.empty() && inMission();
    if (why.empty() && !missionGoesOn) return;
    if (why.find("blocked") != std::string::npos || why.find("stuck") != std::string::npos) {
      ASSERT_TRUE(runner.Exec("drive -0.7 0.4 2"));
      ASSERT_TRUE(runner.Exec("wait 1"));
    } else if (missionGoesOn) {
      ASSERT_TRUE(runner.Exec("wait 3")) << why;  // a cutscene or the next task is on its way
    } else {
      break;
    }
    if (path.empty() && !inMission()) return;
    why = kit::Autodrive(runner, 600, path);
  }
  ASSERT_EQ(why, "");
}

// Plays the script line by line; what it did is in the runner's trace.
void Play(app::Runner& runner, const std::string& file) {
  std::string script;
  ASSERT_TRUE(engine::ReadFile(std::string(FUELRUN_SOURCE_DIR) + "/tests/game/freemode/" + file, script));
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("autodrive", 0) == 0) {
      ASSERT_NO_FATAL_FAILURE(Drive(runner, line.size() > 10 ? line.substr(10) : ""))
          << file << ":" << number << ": " << line;
      continue;
    }
    ASSERT_TRUE(runner.Exec(line)) << file << ":" << number << ": " << line << ": " << runner.error();
  }
}

int Events(app::Runner& runner, const std::string& name) {
  int n = 0;
  for (auto& r : runner.trace().Select("analytics"))
    n += r["backend"].asString() == "GameAnalytics" && r["name"].asString() == name;
  return n;
}

TEST(FreeModeScripts, IntoAZoneThroughItsMissionAndBackWithTheReward) {
  testsupport::TempDir dir("freemode-zone");
  auto options = testsupport::TestRun(dir.str());
  options.seed = 2;
  app::Runner runner(options);
  runner.Start();
  Play(runner, "zone_mission_and_back.fuelrun");
  EXPECT_EQ(Events(runner, "Mode_FreeMode_Complete_Level_6"), 1);
  EXPECT_EQ(Events(runner, "Mode_FreeMode_Failed_Level_6"), 0);
  // The reward is the level's three-star earning and the coins picked up on the way.
  int reward = engine::PlayerPrefs::GetInt("TotalEarning", -1);
  EXPECT_GE(reward, 3000);
  for (auto& r : runner.trace().Select("analytics")) {
    if (r["backend"].asString() == "GameAnalytics" &&
        r["name"].asString() == "Mode_FreeMode_Complete_Level_6") {
      EXPECT_EQ(r["params"]["score"].asInt(), reward);
    }
  }
  int gameOvers = 0;
  for (auto& r : runner.trace().Select("scene"))
    gameOvers += r["name"].asString() == "Game Over";
  EXPECT_EQ(gameOvers, 0);
  runner.Finish();
}

TEST(FreeModeScripts, FiveCardsOfTruckNineOwnItInTheGarage) {
  testsupport::TempDir dir("freemode-cards");
  auto options = testsupport::TestRun(dir.str());
  options.seed = 12;
  app::Runner runner(options);
  runner.Start();
  Play(runner, "five_cards_of_truck9.fuelrun");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Card9_" + std::to_string(i)), 1) << i;
  // The roads to truck 9's cards may pass one of truck 10's: it counts toward truck 10 alone.
  int truck10 = 0;
  for (int i = 1; i <= 5; ++i)
    truck10 += engine::PlayerPrefs::GetInt("Card10_" + std::to_string(i));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Truck10Count"), truck10);
  runner.Finish();
}

}  // namespace
