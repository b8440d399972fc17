#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

// The script a person can also play by hand: from a fresh install (coins set beforehand
// with the prefs command) through the menu and a purchase into mode selection.
TEST(GarageScript, FromAFreshInstallThroughAPurchaseIntoModeSelection) {
  testsupport::TempDir dir("garage-script");
  std::string set =
      std::string(FUELRUN_BINARY) + " prefs --data-dir '" + dir.str() + "' set TotalEarning int 8500";
  ASSERT_EQ(std::system(set.c_str()), 0);
  std::string script;
  ASSERT_TRUE(engine::ReadFile(std::string(FUELRUN_SOURCE_DIR) + "/tests/game/menus/garage_purchase.fuelrun",
                               script));

  auto options = testsupport::TestRun(dir.str());
  options.scriptText = script;
  app::Runner runner(options);
  ASSERT_EQ(runner.Run(), 0) << runner.error();

  std::vector<std::string> ops;
  for (auto& r : runner.trace().Select("placement"))
    ops.push_back(r["op"].asString());
  EXPECT_EQ(ops,
            (std::vector<std::string>{"Show_MainMenuScreen_Banner_Ad", "MainMenuPlay_Interstitial_Ad",
                                      "Show_VehicleSelection_Banner_Ad", "GarageSelection_Interstitial_Ad",
                                      "Show_ModeSelection_Banner_Ad"}));
  int plays = 0;
  for (auto& r : runner.trace().Select("analytics"))
    plays += r["backend"].asString() == "GameAnalytics" && r["name"].asString() == "Play_Button";
  EXPECT_EQ(plays, 1);
}

}  // namespace

namespace {

std::vector<std::string> PlacementsOf(app::Runner& runner) {
  std::vector<std::string> ops;
  for (auto& r : runner.trace().Select("placement"))
    ops.push_back(r["op"].asString());
  return ops;
}

// Two visits of one install, played by the scripts a person can also run by hand: through the
// garage, mode and level selection into a Mission run, then into a Parking run.
TEST(ModesScript, FromTheGarageThroughModeAndLevelSelectionIntoBothGameplayScenes) {
  testsupport::TempDir dir("modes-script");
  struct Visit {
    const char* script;
    std::vector<std::string> placements;  // from the mode screen on
  } visits[] = {
      {"modes_into_gameplay.fuelrun",
       {"Show_ModeSelection_Banner_Ad", "ModeSelection_Interstitial_Ad", "Show_LevelSelection_Banner_Ad",
        "LevelSelection_Interstitial_Ad"}},
      {"modes_into_parking.fuelrun",
       {"Show_ModeSelection_Banner_Ad", "ModeSelection_Interstitial_Ad", "Show_LevelSelection_Banner_Ad",
        "LevelSelection_Interstitial_Ad"}},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.script);
    std::string script;
    ASSERT_TRUE(engine::ReadFile(std::string(FUELRUN_SOURCE_DIR) + "/tests/game/menus/" + v.script, script));
    auto options = testsupport::TestRun(dir.str());
    options.scriptText = script;
    app::Runner runner(options);
    ASSERT_EQ(runner.Run(), 0) << runner.error();
    std::vector<std::string> ops = PlacementsOf(runner);
    auto from = std::find(ops.begin(), ops.end(), "Show_ModeSelection_Banner_Ad");
    ASSERT_NE(from, ops.end());
    std::vector<std::string> tail(from, std::min(ops.end(), from + 4));
    EXPECT_EQ(tail, v.placements);
  }
}

}  // namespace
