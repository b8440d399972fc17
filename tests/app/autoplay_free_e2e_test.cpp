// The built-in player's free roaming: it drives to the cards still out in the free world
// and says "No thanks" to the panel of each vehicle their fifth card unlocks.
#include <gtest/gtest.h>

#include <string>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/prefs/prefs.h"
#include "engine/trace.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

TEST(AutoplayFreeRoam, HuntsTheCardsAndGoesOn) {
  testsupport::TempDir dir("autoplay-free");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", /*offline=*/false);
  o.settingsOverride = engine::json::Object{{"Reachability", "lan"}};
  o.scriptText = "clock 2026-05-01T09:30\n";
  o.autoplay = true;
  o.autoplayPolicy = "levels=first freeroam=900";
  app::Runner runner(o);
  ASSERT_EQ(runner.Run(), 0) << runner.error();
  int cards = -1;
  for (auto& r : runner.trace().Select("autoplay"))
    if (r["event"].asString() == "freeroam") cards = static_cast<int>(r["cards"].asInt());
  EXPECT_GE(cards, 5) << "a card vehicle's worth";
  int counted = 0;
  for (const char* key : {"Truck9Count", "Truck10Count", "Tanker5Count"})
    counted += engine::PlayerPrefs::GetInt(key, 0);
  EXPECT_GE(counted, cards) << "cards driven over on the way count too";
  bool finished = false;
  for (auto& r : runner.trace().Select("autoplay"))
    finished = finished || (r["event"].asString() == "summary" && r["done"].asBool());
  EXPECT_TRUE(finished) << "the unlock panels do not stop the tour";
}

}  // namespace
