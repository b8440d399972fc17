// Headless scripts against the AdMob adapter in the real game: a rewarded video watched to
// its end earns its reward; one closed early does not; the app leaving and coming back.
#include <gtest/gtest.h>

#include <string>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/trace.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

// What one scripted run left behind. The counts come from the trace, and error goes into the
// assertion message when the exit code is not 0.
struct Played {
  int exitCode = 0;
  std::string error;
  int rewards = 0, toasts = 0, closed = 0;
};

Played Play(const std::string& script) {
  // Each run gets its own directory, which lives until Play returns and so outlasts the runner.
  testsupport::TempDir dir("admob-script");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  // The 64-bit casts matter: 8 << 30 does not fit a 32-bit int. The values come to 8 GiB in total
  // and 2 GiB available. A fill rate of 1 means an ad is there when the script asks for one.
  o.settingsOverride = engine::json::Object{
      {"Reachability", "lan"},
      {"DeviceTotalMemoryBytes", int64_t(8) << 30},
      {"DeviceAvailableMemoryBytes", int64_t(2) << 30},
      {"AdmobSimulation", engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}}}}};
  o.scriptText = script;
  app::Runner runner(o);
  Played p;
  p.exitCode = runner.Run();
  p.error = runner.error();
  p.rewards = static_cast<int>(runner.trace().Select("reward").size());
  p.toasts = static_cast<int>(runner.trace().Select("toast").size());
  // Adds up the adsdk records of a closed ad, so an ad reported closed twice would count as 2.
  for (auto& r : runner.trace().Select("adsdk"))
    p.closed += r["event"].asString() == "closed";
  return p;
}

TEST(AdmobScripts, AWatchedRewardedVideoEarnsItsReward) {
  // The player's action is chosen before the placement opens the ad. The expectations catch the ad
  // on screen after 1 s and gone after 15 s more; a failed one would show in the exit code.
  Played p = Play(R"(
wait 4
ads watch
placement FreeCoinsVehicleSelection_Rewarded_Ad
wait 1
expect active AdmobFullScreen/Ad
expect active AdmobFullScreen/Ad/Close
wait 15
expect active AdmobFullScreen/Ad false
)");
  ASSERT_EQ(p.exitCode, 0) << p.error;
  EXPECT_EQ(p.rewards, 1);
  EXPECT_EQ(p.closed, 1);
  EXPECT_EQ(p.toasts, 0);
}

TEST(AdmobScripts, AVideoClosedEarlyEarnsNothing) {
  // The last 15 s leave time for a late reward to turn up, which would make the count wrong.
  Played p = Play(R"(
wait 4
ads close
placement FreeCoinsVehicleSelection_Rewarded_Ad
wait 2
expect active AdmobFullScreen/Ad false
wait 15
)");
  ASSERT_EQ(p.exitCode, 0) << p.error;
  EXPECT_EQ(p.rewards, 0);
  EXPECT_EQ(p.closed, 1);
}

TEST(AdmobScripts, ThePersonsCloseButtonIsClickableByAScript) {
  // The click comes half a second in, and the ad must be gone half a second later. One closed
  // record in total shows that the simulated player's own close adds no second one.
  Played p = Play(R"(
wait 4
ads close reward-missing
placement FreeCoinsVehicleSelection_Rewarded_Ad
wait 0.5
click AdmobFullScreen/Ad/Close
wait 0.5
expect active AdmobFullScreen/Ad false
app background
app foreground
wait 1
)");
  ASSERT_EQ(p.exitCode, 0) << p.error;
  EXPECT_EQ(p.rewards, 0);
  EXPECT_EQ(p.closed, 1) << "the click closed it before the simulated player would";
}

}  // namespace
