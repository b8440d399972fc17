// What real ad SDKs do to an adapter, under the thread sanitizer: every event arrives on the
// SDK's thread, rewards come late or twice, a banner answers after it was hidden, the app
// comes back right after an interstitial, a show fails mid-run, and scenes reload.
#include "game/adnetworks/GoogleAdMobController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/runner.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/adnetworks/AdmobFixture.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

using admobtest::AdmobTest;
using admobtest::Value;
using game::AdmobBannerSize;
using game::AdmobPosition;

// The handlers are added straight to the SDK's own ad objects, so they run on whichever thread
// raises the event, and each of them must see a thread other than the test's. The adapter's log
// lines and the hub's zero count show the other half: the same events reach the game on the main
// thread.
TEST_F(AdmobTest, EveryEventArrivesOffTheMainThreadAndIsHandledOnIt) {
  Ready();
  // Raised on the SDK's thread and read here on the main one, so plain ints would be a data race.
  std::atomic<int> offMain{0}, events{0};
  const auto main = std::this_thread::get_id();
  auto note = [&] {
    ++events;
    if (std::this_thread::get_id() != main) ++offMain;
  };
  admob().interstitialAd->OnAdFullScreenContentOpened += note;
  admob().interstitialAd->OnAdPaid += [note](sdk::AdValue) { note(); };
  admob().interstitialAd->OnAdFullScreenContentClosed += note;
  admob().ShowInterstitialAd();
  admob().RequestBannerAd(AdmobBannerSize::Banner, AdmobPosition::Top);
  // Added after the request, which is early enough only because the banner answers once time moves
  // on in Seconds(3).
  admob().bannerView->OnBannerAdLoaded += note;
  Seconds(3);
  // Three events from the interstitial (opened, paid, closed) and one from the banner (loaded).
  // The handlers refer to locals of this test, so the wait above has to outlast them.
  EXPECT_EQ(events.load(), 4);
  EXPECT_EQ(offMain.load(), 4);
  for (const char* line : {"Admob Interstitial ad opening.",
                           "Interstitial ad received a paid event. (currency: USD, value: 1234567",
                           "Admob Interstitial ad closed.", "Admob Banner ad loaded.",
                           "Admob Banner ad recorded an impression."})
    EXPECT_TRUE(Logged(line)) << line;
  EXPECT_EQ(hub_->offMainThread, 0);
  EXPECT_GT(sdk::admob::AdmobSimulator::eventsRaised(), 8u);
}

// Each case plays one full video with its own counter, so a reward that leaked in from the
// previous case would not be mistaken for this one's. The paid event comes twice in every case as
// well, and must not disturb the grant.
TEST_F(AdmobTest, ALateOrRepeatedRewardGrantsOnce) {
  struct Case {
    sdk::RewardDelivery reward;
    int granted;
  } cases[] = {{sdk::RewardDelivery::kAfterClose, 1},
               {sdk::RewardDelivery::kTwice, 1},
               {sdk::RewardDelivery::kMissing, 0},
               {sdk::RewardDelivery::kBeforeClose, 1}};
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(sdk::SimulatedPlayer::Name(c.reward));
    sdk::SimulatedPlayer::Set({sdk::FullScreenAdAction::kWatch, c.reward, sdk::PaidDelivery::kTwice});
    int granted = 0;
    admob().ShowRewardedAd([&granted] { ++granted; });
    // Long enough for the video, a reward that follows the close, the reset of ShowingAd and the
    // next load. The callback refers to this pass's counter, so no reward may still be due when
    // the pass ends.
    Seconds(5);
    EXPECT_EQ(granted, c.granted);
    EXPECT_FALSE(admob().ShowingAd);
    // The following case depends on this too, since it shows the ad loaded here.
    EXPECT_TRUE(admob().CanShowRewardedAd()) << "the next one loaded";
  }
}

// A load can't be called back once it is asked for, so the adapter has to ignore an answer whose
// banner is no longer the current one. The first half hides a banner while it loads; the second
// replaces one and hides a square one.
TEST_F(AdmobTest, ABannerThatAnswersAfterItWasHiddenOrReplacedStaysOffTheScreen) {
  admob().RequestBannerAd(AdmobBannerSize::Banner, AdmobPosition::Top);
  admob().DestroyBannerAd();  // the screen hid it while it loaded
  Seconds(1);
  // Without this record the missing log line below would prove nothing, as the answer might simply
  // not have come yet.
  EXPECT_EQ(Sdk("loaded").size(), 1u) << "the SDK still answered";
  EXPECT_FALSE(Logged("Admob Banner ad loaded."));
  EXPECT_TRUE(sdk::admob::AdmobSimulator::banners().empty());
  EXPECT_FALSE(admob().bannerView);

  admob().RequestBannerAd(AdmobBannerSize::Banner, AdmobPosition::Top);
  admob().RequestBannerAd(AdmobBannerSize::SmartBanner, AdmobPosition::Bottom);  // replaced at once
  admob().RequestSquareBannerAd(AdmobPosition::Center);
  admob().DestroySquareBannerAd();
  Seconds(1);
  // Two more banners were requested but only one may report. With the hidden one from the first
  // half that makes three requests and one line.
  EXPECT_EQ(CountLogged("Admob Banner ad loaded."), 1);
  EXPECT_FALSE(Logged("Admob Square Banner ad loaded."));
  auto banners = sdk::admob::AdmobSimulator::banners();
  ASSERT_EQ(banners.size(), 1u);
  // Bottom identifies the second request; the replaced one asked for Top.
  EXPECT_EQ(banners[0].position, sdk::admob::AdPosition::Bottom);
}

// A failed show never sends a close, so the failure path itself has to resume the timer, hide the
// panel, clear ShowingAd and load again.
TEST_F(AdmobTest, AShowThatFailsMidRunLeavesNothingPausedOrFrozen) {
  Ready();
  timer().StartLevelTimer();
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kFail);
  admob().ShowInterstitialAd();
  // The failure has not come back after two frames, so the state set at the call is still visible:
  // timer paused, ShowingAd true.
  Frames(2);
  EXPECT_TRUE(timer().isPaused);
  EXPECT_TRUE(admob().ShowingAd);
  Seconds(0.5);
  EXPECT_TRUE(Logged(
      "Interstitial ad failed to show with error: Internal error: another ad is on the screen or the ad "
      "could not be shown."));
  EXPECT_FALSE(timer().isPaused);
  EXPECT_EQ(hub_->panelHidden, 1);
  // The timer resumes with the failure, but ShowingAd stays set for about a second more, hence
  // this further wait.
  Seconds(1.1);
  EXPECT_FALSE(admob().ShowingAd);
  EXPECT_TRUE(admob().interstitialAd && admob().interstitialAd->CanShowAd()) << "a new one loaded";

  int granted = 0;
  admob().ShowRewardedAd([&granted] { ++granted; });
  // Covers both the failure and the later reset of ShowingAd in one wait.
  Seconds(1.5);
  EXPECT_TRUE(
      Logged("Rewarded ad failed to show with error: Internal error: another ad is on the screen or the ad "
             "could not be shown."));
  EXPECT_FALSE(timer().isPaused);
  EXPECT_FALSE(admob().ShowingAd);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(sdk::admob::AdmobSimulator::fullScreen(), nullptr);
}

// An app-open on resume right after an interstitial closed: none until its second is over.
TEST_F(AdmobTest, AppOpenRulesOnTheReturnToTheGame) {
  hub_->view.OnPause_AppOpen_AdStatus = true;
  hub_->view.OnPause_AppOpen_AdType = "Admob";
  Ready();
  // Right after an interstitial closed: no app-open ad.
  admob().ShowInterstitialAd();
  // By now the interstitial has closed, but the second during which ShowingAd stays set is not
  // over. A longer wait would let the app-open ad through and miss the case.
  Seconds(2.2);
  ASSERT_TRUE(Logged("Admob Interstitial ad closed."));
  sdk::admob::AdmobSimulator::SetAppState(sdk::admob::AppState::Background);
  sdk::admob::AdmobSimulator::SetAppState(sdk::admob::AppState::Foreground);
  EXPECT_TRUE(Logged("Admob App State is Background"));
  EXPECT_TRUE(Logged("Admob Status of Ad = True"));
  EXPECT_TRUE(Logged("Showing Ad Thats Why Admob App Open Not Shown"));
  EXPECT_TRUE(Sdk("show").size() == 1u) << "only the interstitial";
  // Takes the clock past the end of that second, so the same Foreground event now shows the ad.
  Seconds(1.1);
  sdk::admob::AdmobSimulator::SetAppState(sdk::admob::AppState::Foreground);
  EXPECT_TRUE(Logged("Showing app open"));
  EXPECT_EQ(Sdk("show").back(), "app-open appopen-unit watch");
  EXPECT_TRUE(admob().isShowingAppOpenAd);
  Seconds(0.5);
  EXPECT_FALSE(admob().isShowingAppOpenAd) << "closed, and the next one loading";
  // Only half a second has passed, so an app-open ad does not keep ShowingAd set for the extra
  // second that an interstitial does.
  EXPECT_FALSE(admob().ShowingAd);

  // Off from the remote setting.
  hub_->view.OnPause_AppOpen_AdStatus = false;
  sdk::admob::AdmobSimulator::SetAppState(sdk::admob::AppState::Foreground);
  EXPECT_TRUE(Logged("Admob App Open is Off From Remote Setting."));
}

// The real game: the garage loaded ten times over, then one watched video grants once.
TEST(AdmobInTheGame, SceneReloadsDoNotDuplicateTheRewardOfOneVideo) {
  testsupport::TempDir dir("admob-reloads");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  // The memory sizes are cast before the shift because they don't fit a 32-bit int: 2 << 30 is
  // 2147483648, one more than its maximum.
  o.settingsOverride = engine::json::Object{
      {"Reachability", "lan"},
      {"DeviceTotalMemoryBytes", int64_t(8) << 30},
      {"DeviceAvailableMemoryBytes", int64_t(2) << 30},
      {"AdmobSimulation", engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}}}}};
  app::Runner runner(o);
  runner.Start();
  runner.Seconds(4);
  // A handler left behind by an earlier load of the scene would add its own reward to the one
  // video watched below.
  for (int i = 0; i < 10; ++i) {
    engine::SceneManager::LoadScene("Vehicle Selection");
    runner.Seconds(0.3);
  }
  ASSERT_TRUE(runner.Exec("ads watch")) << runner.error();
  ASSERT_TRUE(runner.Exec("placement FreeCoinsVehicleSelection_Rewarded_Ad")) << runner.error();
  runner.Seconds(20);
  EXPECT_EQ(runner.trace().Select("reward").size(), 1u);
  int shows = 0;
  // Adds one for each record that is a show, whatever its network. Exactly one show with one
  // reward rules out a second video as the source of a grant.
  for (auto& r : runner.trace().Select("adsdk"))
    shows += r["event"].asString() == "show";
  EXPECT_EQ(shows, 1);
}

}  // namespace
