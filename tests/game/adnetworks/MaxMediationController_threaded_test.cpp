// The MAX adapter against what real ad SDKs do, under the thread sanitizer: every event
// raised on the SDK's own thread, rewards late or twice, a banner answering after it was
// hidden, the game's objects reloaded, an app-open right after an interstitial, shows failing
// mid-run, and the fail-over chain.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/runner.h"
#include "engine/application.h"
#include "engine/scene.h"
#include "game/adnetworks/MaxFixture.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace maxtest {
namespace {

TEST_F(MaxTest, EveryEventArrivesOffTheMainThreadAndItsWorkRunsOnIt) {
  std::atomic<int> offMain{0}, onMain{0};
  const std::thread::id main = std::this_thread::get_id();
  auto where = [&] { (std::this_thread::get_id() == main ? onMain : offMain).fetch_add(1); };
  auto& rewarded = sdk::max::MaxSdkCallbacks::Rewarded();
  int a = rewarded.OnAdDisplayedEvent.Add([&](std::string, sdk::max::AdInfo) { where(); });
  int b =
      rewarded.OnAdReceivedRewardEvent.Add([&](std::string, sdk::max::Reward, sdk::max::AdInfo) { where(); });
  int c = rewarded.OnAdHiddenEvent.Add([&](std::string, sdk::max::AdInfo) { where(); });
  Ready();
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
  int rewards = 0;
  max().ShowRewardedAd([&] {
    EXPECT_EQ(std::this_thread::get_id(), main);
    ++rewards;
  });
  max().Show_MAX_Banner(game::MaxPosition::TopCenter);
  Seconds(3.5);
  rewarded.OnAdDisplayedEvent.Remove(a);
  rewarded.OnAdReceivedRewardEvent.Remove(b);
  rewarded.OnAdHiddenEvent.Remove(c);
  EXPECT_EQ(offMain.load(), 3);
  EXPECT_EQ(onMain.load(), 0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hub_->offMainThread, 0);
  EXPECT_GT(sdk::max::MaxSimulator::eventsRaised(), 10u);
}

TEST_F(MaxTest, ARewardAfterTheCloseOrTwiceGrantsOnce) {
  Ready();
  for (auto delivery : {sdk::RewardDelivery::kAfterClose, sdk::RewardDelivery::kTwice}) {
    SCOPED_TRACE(sdk::SimulatedPlayer::Name(delivery));
    sdk::FullScreenAdPolicy policy;
    policy.reward = delivery;
    sdk::SimulatedPlayer::Set(policy);
    int rewards = 0;
    max().ShowRewardedAd([&] { ++rewards; });
    Seconds(4.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(timer().isPaused);
  }
}

TEST_F(MaxTest, ABannerAnsweringAfterItWasHiddenStaysHidden) {
  Unit("max-banner", engine::json::Object{{"LatencySeconds", 3}});
  Ready();
  max().Show_MAX_Banner(game::MaxPosition::BottomCenter);
  max().Hide_MAX_Banner();
  Seconds(3);
  ASSERT_TRUE(max().BannerLoaded);
  for (const auto& view : sdk::max::MaxSimulator::adViews())
    EXPECT_TRUE(view.mrec || !view.shown);
  EXPECT_TRUE(Sdk("revenue-paid").empty()) << "no impression of a hidden banner";
}

TEST_F(MaxTest, AShowFailingMidRunLeavesTheGameRunning) {
  Ready();
  timer().isTimerStarted = true;
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kFail);
  max().ShowRewardedAd([] {});
  max().ShowInterstitial();  // while the first one is failing: the SDK refuses it as well
  Seconds(0.3);
  EXPECT_FALSE(timer().isPaused);
  Seconds(1);
  EXPECT_FALSE(admob().ShowingAd);
}

// MAX has nothing, AdMob shows, and the reward comes once, from AdMob.
TEST_F(MaxTest, TheFailOverChainPaysOnce) {
  Unit("max-rewarded", engine::json::Object{{"FillRate", 0}});
  Ready();
  sdk::FullScreenAdPolicy twice;
  twice.reward = sdk::RewardDelivery::kTwice;
  sdk::SimulatedPlayer::Set(twice);
  int rewards = 0;
  max().ShowRewardedAd([&] { ++rewards; });
  Seconds(4);
  EXPECT_EQ(Sdk("show", "Admob").size(), 1u);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(timer().isPaused);
}

TEST_F(MaxTest, AnAppOpenOnResumeRightAfterAMaxInterstitialIsRefused) {
  hub_->view.OnPause_AppOpen_AdType = "MAX";
  hub_->view.OnPause_AppOpen_AdStatus = true;
  Ready();
  engine::Application::NotifyPause(false);  // the first resume loads one
  Seconds(0.5);
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
  max().ShowInterstitial();
  Seconds(2.2);
  engine::Application::NotifyPause(false);
  Frames(1);
  EXPECT_EQ(Sdk("show").size(), 1u) << "only the interstitial";
}

// The real game: the garage loaded ten times over, then one watched MAX video grants once.
TEST(MaxInTheGame, SceneReloadsDoNotDuplicateTheRewardOfOneVideo) {
  testsupport::TempDir dir("max-reloads");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  engine::json::Object settings{{"Reachability", "lan"},
                                {"DeviceTotalMemoryBytes", int64_t(8) << 30},
                                {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
  settings.emplace_back("MaxSimulation",
                        engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}}});
  o.settingsOverride = settings;
  app::Runner runner(o);
  runner.Start();
  runner.Seconds(4);
  for (int i = 0; i < 10; ++i) {
    engine::SceneManager::LoadScene("Vehicle Selection");
    runner.Seconds(0.3);
  }
  ASSERT_TRUE(runner.Exec("ads watch")) << runner.error();
  ASSERT_TRUE(runner.Exec("placement ShopPanelFreeCoins_Rewarded_Ad")) << runner.error();
  runner.Seconds(20);
  EXPECT_EQ(runner.trace().Select("reward").size(), 1u);
  int shows = 0;
  for (auto& r : runner.trace().Select("adsdk"))
    shows += r["network"].asString() == "MAX" && r["event"].asString() == "show";
  EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace maxtest
