/*
 * Runs the MAX adapter against the simulated SDK and checks it by what the hub logged and what the
 * SDK recorded in the trace. Most tests call Ready, choose how the simulated player treats the
 * next ad, show one, and move time past its close. The AdMob adapter takes part throughout: it
 * holds the ShowingAd flag that MAX shows also set, and it takes over a show when MAX has nothing
 * loaded. Anything that shapes the set-up, such as a unit's fill rate or id, has to be changed
 * before Ready.
 */
#include "game/adnetworks/MaxMediationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"
#include "game/adnetworks/MaxFixture.h"

namespace maxtest {
namespace {

using game::MaxPosition;

TEST_F(MaxTest, InitialisingTwiceStartsTheSdkOnce) {
  // Both calls come before any time passes, so the second has to be turned away while the first is
  // still starting up.
  max().InitializeAppLovin();
  max().InitializeAppLovin();
  EXPECT_TRUE(Logged("MAX SDK Already Initialized"));
  EXPECT_EQ(Sdk("initialize").size(), 1u);
}

TEST_F(MaxTest, TheFormatsAreSetUpInOrder1point3SecondsAfterInitialisation) {
  max().InitializeAppLovin();
  // Past the 0.1 s start-up but well before the set-up, so nothing may have been created yet.
  Seconds(0.2);
  ASSERT_TRUE(Logged("MAX SDK Initialized"));
  double initialised = Times("initialized", "").at(0);
  EXPECT_TRUE(Sdk("create").empty());
  Seconds(1.3);
  std::vector<std::string> order;
  for (auto& r : engine_.trace().Select("adsdk")) {
    std::string e = r["event"].asString();
    if (r["network"].asString() != "MAX") continue;
    if (e == "consent" || e == "create" || e == "load") order.push_back(e + " " + r["format"].asString());
    if (e == "consent") {
      EXPECT_NEAR(r["rt"].asDouble() - initialised, 1.3, 0.02);
    }
  }
  // Consent has no format, which leaves the trailing space. It comes first, so it is in place
  // before any ad is created or loaded. There is no app-open load here, since that waits for the
  // first resume.
  EXPECT_EQ(order, (std::vector<std::string>{"consent ", "create BANNER", "load INTER", "create MREC",
                                             "load REWARDED"}));
  EXPECT_EQ(Sdk("create").at(0), "BANNER max-banner BottomCenter");
}

TEST_F(MaxTest, SevenFailedLoadsBackOffUpTo64SecondsAndASuccessResetsTheCount) {
  // With no latency each load fails at once, so the time between two loads is the back-off alone.
  Unit("max-inter", engine::json::Object{{"FillRate", 0}, {"LatencySeconds", 0}});
  Ready();
  // The seven delays add up to 190 s. The first load happened inside Ready, so the extra half
  // second is enough for the eighth load to be on record.
  Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 0.5);
  std::vector<double> loads = Times("load", "INTER");
  ASSERT_GE(loads.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(loads[i + 1] - loads[i], expected[i], 0.05) << "retry " << i + 1;
  EXPECT_GE(max().interstitialRetryAttempt, 7);
  EXPECT_TRUE(Logged("MAX Interstitial failed to load with error code: NoFill"));

  // A success resets the count: the next failure waits 2 s again.
  Unit("max-inter", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0}});
  // The retry already pending waits 64 s, so it falls inside this time and finds the unit filling
  // again.
  Seconds(65);
  EXPECT_EQ(max().interstitialRetryAttempt, 0);
  Unit("max-inter", engine::json::Object{{"FillRate", 0}, {"LatencySeconds", 0}});
  max().ShowInterstitial();  // shows the loaded one; the reload after it fails
  // The ad closes after 2 s and its reload fails at once, which makes the count 1. The retry is
  // due 2 s after that, so it is not yet in this list.
  Seconds(2.5);
  loads = Times("load", "INTER");
  EXPECT_EQ(max().interstitialRetryAttempt, 1);
  // Lets in exactly one more load: the retry comes about 4 s after the show, and the one after it
  // would wait another 4 s.
  Seconds(2.1);
  std::vector<double> after = Times("load", "INTER");
  ASSERT_EQ(after.size(), loads.size() + 1);
  EXPECT_NEAR(after.back() - loads.back(), 2, 0.05);
}

// The delay is 2 to the power n, with n held at 6: n = 5 gives 32, and 6, 7 and 8 all give 64. The
// adapter's first failure uses n = 1, which is why its delays start at 2 s.
TEST(MaxBackOff, DelaysDoubleUpTo64Seconds) {
  const double expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
  for (int n = 0; n < 9; ++n)
    EXPECT_EQ(game::MaxMediationController::RetryDelay(n), expected[n]) << n;
}

// -1 and 9 lie just outside the range, 0 and 8 are its ends. The fallback is a position of its own
// and not the centre, which is what 3 stands for.
TEST(MaxMRec, APositionOutside0To8IsCenterLeft) {
  struct Row {
    int value;
    MaxPosition position;
  } rows[] = {{-1, MaxPosition::CenterLeft},
              {9, MaxPosition::CenterLeft},
              {0, MaxPosition::TopLeft},
              {8, MaxPosition::BottomRight},
              {3, MaxPosition::Centered}};
  for (const Row& r : rows)
    EXPECT_EQ(game::MaxMediationController::MRecPosition(r.value), r.position) << r.value;
}

TEST_F(MaxTest, TheMRecIsCreatedAtItsEditorPosition) {
  // Read when the MRec is created, so it has to be set before Ready. 12 is out of range and
  // becomes CenterLeft.
  max().MREC_Banner_Pos = 12;
  Ready();
  // Index 1, because the banner is created first.
  EXPECT_EQ(Sdk("create").at(1), "MREC max-mrec CenterLeft");
  max().ShowMaxSqaureBanner(MaxPosition::TopRight);
  EXPECT_EQ(Sdk("view-show").back(), "MREC max-mrec TopRight");
  max().HideMaxSqaureBanner();
  EXPECT_EQ(Sdk("view-hide").size(), 1u);
}

TEST_F(MaxTest, TheAdaptiveBannerIsAskedForOnlyAtTopAndBottomCentre) {
  Ready();
  max().Show_MAX_Banner(MaxPosition::Centered);
  EXPECT_TRUE(Sdk("extra").empty()) << "shown without the adaptive parameter";
  max().Show_MAX_Banner(MaxPosition::TopCenter);
  EXPECT_EQ(Sdk("extra").back(), "BANNER max-banner adaptive_banner=true");
  // The parameter stays with the ad unit once set, so a position that doesn't want it has to send
  // false after an adaptive show.
  max().Show_MAX_Banner(MaxPosition::BottomLeft);
  EXPECT_EQ(Sdk("extra").back(), "BANNER max-banner adaptive_banner=false")
      << "not kept from an earlier show";
  max().Show_MAX_Banner(MaxPosition::BottomCenter);
  EXPECT_EQ(Sdk("extra").back(), "BANNER max-banner adaptive_banner=true");
  EXPECT_TRUE(max().isBannerShowing);
  EXPECT_TRUE(max().BannerLoaded);
}

TEST_F(MaxTest, HidingTheBannerBeforeAnyShowDoesNothing) {
  Ready();
  max().Hide_MAX_Banner();
  EXPECT_TRUE(Sdk("view-hide").empty());
  max().Show_MAX_Banner(MaxPosition::TopCenter);
  // Only the first of the two hides reaches the SDK, as it clears isBannerShowing and the second
  // then has nothing to hide.
  max().Hide_MAX_Banner();
  max().Hide_MAX_Banner();
  EXPECT_EQ(Sdk("view-hide").size(), 1u);
  EXPECT_FALSE(max().isBannerShowing);
}

TEST_F(MaxTest, ABannerThatFailsToLoadIsNotOffered) {
  Unit("max-banner", engine::json::Object{{"FillRate", 0}, {"LoadErrorCode", "NetworkTimeout"}});
  Ready();
  EXPECT_FALSE(max().BannerLoaded);
  EXPECT_TRUE(Logged("MAX Banner ad failed to load with error code: NetworkTimeout"));
}

// Not ready: with fail-over the AdMob video shows with the same callback (once); without,
// nothing shows; either way MAX loads a new one.
TEST_F(MaxTest, ARewardedAdNotReadyFallsOverToAdmobOrShowsNothing) {
  for (bool failOver : {true, false}) {
    SCOPED_TRACE(failOver ? "fail-over on" : "fail-over off");
    hub_->view.Show_Rewarded_FailOver_Ads = failOver;
    // Half a minute outlasts both passes, so MAX never becomes ready while the test runs.
    Unit("max-rewarded", engine::json::Object{{"LatencySeconds", 30}});
    // The second pass keeps the SDK started by the first and only turns the fail-over setting off.
    if (!max().MAXSdkInitialized) Ready();
    Seconds(0.5);
    // A request made while a load is still pending is recorded as "load-ignored" rather than
    // "load", so the sum counts requests whichever way they ended.
    size_t loads = Times("load", "REWARDED").size() + Sdk("load-ignored").size();
    size_t admobShows = Sdk("show", "Admob").size();
    int rewards = 0;
    sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
    ASSERT_FALSE(max().CanShowRewardedAd());
    max().ShowRewardedAd([&rewards] { ++rewards; });
    EXPECT_EQ(Times("load", "REWARDED").size() + Sdk("load-ignored").size(), loads + 1)
        << "MAX asks for a new one";
    EXPECT_EQ(Sdk("show", "Admob").size(), admobShows) << "AdMob shows from the dispatcher, not at the call";
    Frames(1);
    EXPECT_EQ(Sdk("show", "Admob").size(), admobShows + (failOver ? 1 : 0));
    EXPECT_EQ(Logged("MAX Rewarded Ad not ready. Showing Rewarded Fail Over"), failOver);
    // Enough for the 3 s AdMob video to finish and pay its reward.
    Seconds(4);
    EXPECT_EQ(rewards, failOver ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(max().RewardedCallBack), !failOver)
        << "handed to AdMob, none stays for a MAX reward";
    // Otherwise the fail-over line from the first pass would still be found in the second.
    hub_->logs.clear();
  }
}

TEST_F(MaxTest, TwoRewardedShowsPayEachTheirOwnCallbackOnceEvenWithTheRewardSentTwice) {
  Ready();
  sdk::FullScreenAdPolicy twice;
  twice.reward = sdk::RewardDelivery::kTwice;
  sdk::SimulatedPlayer::Set(twice);
  int first = 0, second = 0;
  max().ShowRewardedAd([&first] { ++first; });
  // The flag is AdMob's although MAX shows the ad, because both adapters share it.
  EXPECT_TRUE(admob().ShowingAd);
  EXPECT_TRUE(timer().isPaused);
  Seconds(3.5);
  // Both rewards arrived, so paying once is the adapter's doing: the first takes the callback and
  // the second finds none.
  EXPECT_EQ(CountLogged("MAX Rewarded ad received reward"), 2);
  EXPECT_FALSE(timer().isPaused);
  // The replacement began loading at the close, at 3 s, and was ready 0.2 s later, so this is a
  // MAX show again.
  max().ShowRewardedAd([&second] { ++second; });
  Seconds(3.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The callback of a show has to stay tied to that show. If a reward simply paid the newest
// callback, the second would be paid here for a video nobody has finished.
TEST_F(MaxTest, ALateRewardOfAnEarlierShowNeverPaysANewerShow) {
  Ready();
  sdk::FullScreenAdPolicy late;
  late.reward = sdk::RewardDelivery::kAfterClose;
  sdk::SimulatedPlayer::Set(late);
  int first = 0, second = 0;
  max().ShowRewardedAd([&first] { ++first; });
  Seconds(3.1);                                   // closed; its reward comes 0.5 s later
  max().ShowRewardedAd([&second] { ++second; });  // nothing loaded yet: AdMob takes it
  // At 3.7 s the late reward, due at 3.5 s, has arrived, while the second show's own 3 s video is
  // still running. So second must be 0 at this point.
  Seconds(0.6);
  EXPECT_EQ(first, 1) << "the late reward is the first show's";
  EXPECT_EQ(second, 0);
}

TEST_F(MaxTest, AClosedVideoEarnsNothingAndResumesTheTimer) {
  Ready();
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kClose);
  int rewards = 0;
  max().ShowRewardedAd([&rewards] { ++rewards; });
  // The player closes the video after 1 s. The timer resumes right then, but ShowingAd stays set
  // until about 2 s, hence the second wait.
  Seconds(1.2);
  EXPECT_TRUE(Logged("MAX Rewarded ad dismissed"));
  EXPECT_FALSE(timer().isPaused);
  Seconds(1);
  EXPECT_FALSE(admob().ShowingAd) << "cleared a second after the close";
  EXPECT_EQ(rewards, 0);
}

// A display failure ends the show like a close, for both full-screen formats.
TEST_F(MaxTest, ADisplayFailureCountsAsAClose) {
  Ready();
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kFail);
  max().ShowInterstitial();
  EXPECT_TRUE(timer().isPaused);
  Seconds(0.2);
  EXPECT_TRUE(Logged("MAX Interstitial failed to display with error code: AdDisplayFailed"));
  EXPECT_FALSE(timer().isPaused);
  // The panel is hidden once for the one failed show.
  EXPECT_EQ(hub_->panelHidden, 1);
  Seconds(1);
  EXPECT_FALSE(admob().ShowingAd);
  Seconds(0.5);
  max().ShowRewardedAd([] {});
  Seconds(0.2);
  EXPECT_TRUE(Logged("MAX Rewarded ad failed to display with error code: AdDisplayFailed"));
  EXPECT_FALSE(timer().isPaused);
  Seconds(1);
  EXPECT_FALSE(admob().ShowingAd);
  // One load from the set-up and one after the failed display.
  EXPECT_EQ(Times("load", "REWARDED").size(), 2u) << "reloaded";
}

TEST_F(MaxTest, TheInterstitialFallsOverOrIsDroppedAndTheDelayGateApplies) {
  Unit("max-inter", engine::json::Object{{"FillRate", 0}});
  Ready();
  // A closed gate stops the show before fail-over is considered, and the delay is not used up.
  hub_->gateOpen = false;
  max().ShowInterstitial();
  EXPECT_TRUE(Sdk("show", "Admob").empty());
  EXPECT_EQ(hub_->consumed, 0);
  hub_->gateOpen = true;
  hub_->view.Show_Intersitial_FailOver_Ads = false;
  max().ShowInterstitial();
  Frames(1);
  EXPECT_TRUE(Sdk("show", "Admob").empty());
  // With fail-over off nothing is shown, yet the attempt still uses up the delay.
  EXPECT_EQ(hub_->consumed, 1);
  hub_->view.Show_Intersitial_FailOver_Ads = true;
  max().ShowInterstitial();
  Frames(1);
  EXPECT_TRUE(Logged("MAX Interstitial Ad not ready. Showing Fail Over Ad"));
  EXPECT_EQ(Sdk("show", "Admob").size(), 1u);
  // Goes from 1 to 2 and not 3: when the show passes to AdMob, MAX must not consume the delay as
  // well.
  EXPECT_EQ(hub_->consumed, 2) << "AdMob consumed it, once";
}

TEST_F(MaxTest, ResumingShowsTheMaxAppOpenAdOnlyWhenNoAdJustClosed) {
  hub_->view.OnPause_AppOpen_AdType = "MAX";
  hub_->view.OnPause_AppOpen_AdStatus = true;
  Ready();
  // No app-open ad is loaded during the set-up, so this first resume has nothing to show and
  // starts the load instead.
  engine::Application::NotifyPause(true);
  engine::Application::NotifyPause(false);
  Frames(1);
  EXPECT_TRUE(Logged("Calling MAX App Open"));
  EXPECT_TRUE(Sdk("show").empty()) << "the first resume only loads";
  EXPECT_EQ(Times("load", "APPOPEN").size(), 1u);
  Seconds(0.5);

  // An AdMob interstitial closed less than a second ago.
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
  admob().ShowInterstitialAd();
  // The interstitial closes at 2 s, so at 2.2 s ShowingAd is still in its last second.
  Seconds(2.2);
  ASSERT_TRUE(admob().ShowingAd);
  engine::Application::NotifyPause(false);
  Frames(1);
  // Sdk looks at MAX records by default, so the AdMob interstitial's own show is not counted here.
  EXPECT_TRUE(Sdk("show").empty());

  Seconds(1);
  ASSERT_FALSE(admob().ShowingAd);
  engine::Application::NotifyPause(false);
  Frames(1);
  EXPECT_EQ(Sdk("show").size(), 1u);
  EXPECT_EQ(Sdk("show").back(), "APPOPEN max-appopen watch");
  EXPECT_TRUE(admob().ShowingAd);
  EXPECT_TRUE(timer().isPaused);
  Seconds(0.5);
  EXPECT_FALSE(admob().ShowingAd) << "cleared at once when it hides";
  EXPECT_FALSE(timer().isPaused);
  // The first resume made one and the hide the other; the resume that was held back asked for
  // none.
  EXPECT_EQ(Times("load", "APPOPEN").size(), 2u);
}

TEST_F(MaxTest, AnEmptyAppOpenUnitSwitchesTheMaxAppOpenAdOff) {
  hub_->view.OnPause_AppOpen_AdType = "MAX";
  hub_->view.OnPause_AppOpen_AdStatus = true;
  // Cleared before Ready and the resume, so the adapter never sees a usable id.
  max().AppOpenAdUnitId.clear();
  Ready();
  engine::Application::NotifyPause(false);
  Frames(1);
  EXPECT_TRUE(Logged("MAX AppOpen Ad Unit is Null"));
  EXPECT_FALSE(Logged("Calling MAX App Open"));
  EXPECT_TRUE(Times("load", "APPOPEN").empty());
}

// Revenue report M: Firebase's two events with six parameters, Adjust, the placement event
// where the format has one, then AppMetrica's revenue.
TEST_F(MaxTest, RevenueReachesEveryBackEndInOrder) {
  Ready();
  hub_->placement = "Shop_Rewarded";
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
  // Skips what start-up recorded, so the first entry seen belongs to the show below.
  size_t mark = engine_.trace().records().size();
  max().ShowRewardedAd([] {});
  // The revenue is reported soon after the ad opens, so there is no need to wait for the close.
  // The banner's events therefore come after the video's report.
  Seconds(0.5);
  max().Show_MAX_Banner(MaxPosition::BottomCenter);
  Seconds(0.2);
  std::vector<std::string> seen;
  auto& all = engine_.trace().records();
  for (size_t i = mark; i < all.size(); ++i) {
    const auto& r = all[i];
    // GameAnalytics is left out, so its events can fall anywhere without upsetting the order
    // checked here.
    if (r["kind"].asString() != "analytics" || r["backend"].asString() == "GameAnalytics") continue;
    if (r["name"].asString().empty()) continue;  // AppMetrica's buffer flushes
    seen.push_back(r["backend"].asString() + " " + r["name"].asString());
    // The entry has already been added, so the video's impression is seen at size 2. The banner's
    // comes later and is not held to the video's values.
    if (r["name"].asString() == "ad_impression" && seen.size() < 4) {
      const auto& p = r["params"];
      EXPECT_EQ(p["ad_platform"].asString(), "AppLovin");
      EXPECT_EQ(p["ad_source"].asString(), "TestNet");
      EXPECT_EQ(p["ad_unit_name"].asString(), "max-rewarded");
      EXPECT_EQ(p["ad_format"].asString(), "REWARDED");
      EXPECT_DOUBLE_EQ(p["value"].asDouble(), 0.25);
      EXPECT_EQ(p["currency"].asString(), "USD");
    }
    if (r["backend"].asString() == "Adjust" && seen.size() < 4) {
      EXPECT_EQ(r["params"]["unit"].asString(), "REWARDED_max-rewarded");
      EXPECT_EQ(r["params"]["network"].asString(), "TestNet");
    }
  }
  std::vector<std::string> rewarded(seen.begin(), seen.begin() + std::min<size_t>(seen.size(), 5));
  ASSERT_GE(seen.size(), 9u);
  EXPECT_EQ(seen[0], "AppMetrica Ads_Placements") << "the show's placement event";
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.begin() + 5),
            (std::vector<std::string>{"Firebase ad_impression", "Firebase paid_ad_impression",
                                      "Adjust applovin_max_sdk", "AppMetrica Rewarded"}));
  // Counted from the end, so the banner's report is found whatever comes between the two. Its
  // placement event sits inside the report, just before AppMetrica's revenue, while the video's
  // was sent at the show.
  EXPECT_EQ(
      std::vector<std::string>(seen.end() - 5, seen.end()),
      (std::vector<std::string>{"Firebase ad_impression", "Firebase paid_ad_impression",
                                "Adjust applovin_max_sdk", "AppMetrica Ads_Placements", "AppMetrica Banner"}))
      << "the banner's report has its placement event";
}

TEST_F(MaxTest, TheDebuggerOpens) {
  Ready();
  max().Show_Max_Debugger();
  EXPECT_TRUE(sdk::max::MaxSdk::MediationDebuggerOpen());
}

}  // namespace
}  // namespace maxtest
