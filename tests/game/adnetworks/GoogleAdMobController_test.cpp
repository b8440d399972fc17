// The AdMob adapter's operations over the simulated SDK: start-up, banners and the collapsible
// rule, the delay gate, nothing to show, the app-open rules, rewards and the revenue reports.
#include "game/adnetworks/GoogleAdMobController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wallclock.h"
#include "game/adnetworks/AdmobFixture.h"

namespace {

using admobtest::AdmobTest;
using admobtest::Value;
using game::AdmobBannerSize;
using game::AdmobPosition;

// The second call comes before the first has completed, so the guard must already hold while the
// SDK is starting. The single trace record shows that nothing was started twice.
TEST_F(AdmobTest, InitialisingTwiceStartsTheSdkOnceAndLoadsTheFullScreenAdsInOrder) {
  admob().InitializeAdmob();
  admob().InitializeAdmob();
  EXPECT_TRUE(Logged("Admob SDK Already Initialized"));
  EXPECT_EQ(engine_.trace().Select("adsdk").size(), 1u) << "only the initialisation so far";
  Seconds(0.6);
  EXPECT_EQ(Sdk("initialize").size(), 1u);
  EXPECT_TRUE(Logged("Admob Initialization completed."));
  // All three loads are under way after one initialisation, and this order is part of the
  // contract. The details are empty, hence the trailing spaces.
  EXPECT_EQ(Sdk("load"), (std::vector<std::string>{"interstitial inter-unit ", "app-open appopen-unit ",
                                                   "rewarded rewarded-unit "}));
  EXPECT_TRUE(admob().interstitialAd && admob().rewardedAd && admob().appOpenAd);
  EXPECT_TRUE(admob().CanShowRewardedAd());
  EXPECT_FALSE(admob().bannerView) << "banners are never preloaded";
}

TEST_F(AdmobTest, TheCollapsibleRuleAsksTopAndBottomOnlyAndFallsBackToMax) {
  // One request with the rule switched on. extra is the detail of the load record and kept tells
  // whether the banner stays.
  struct Case {
    AdmobPosition position;
    double collapsibleFill;
    bool maxLoaded;
    const char* extra;
    bool kept;
    const char* maxBanner;  // the MAX position shown instead, or empty
  } cases[] = {
      {AdmobPosition::Center, 1, true, "", false, ""},
      {AdmobPosition::Top, 1, true, "collapsible", true, ""},
      {AdmobPosition::Top, 0, true, "collapsible", false, "TopCenter"},
      {AdmobPosition::Bottom, 0, true, "collapsible", false, "BottomCenter"},
      {AdmobPosition::Bottom, 0, false, "collapsible", false, ""},
  };
  // The rule applies to this player: level 5 is past the threshold of 3.
  hub_->view.Collapsible_Banner_AfterLevels = true;
  hub_->view.Collapsible_Banner_Level = 3;
  hub_->view.User_Current_Level = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::Name(c.position)) + " fill " + std::to_string(c.collapsibleFill));
    // The same adapter serves every row, so the unit record, the MAX state and all the logs are
    // set afresh here; a line left by an earlier row would satisfy Logged.
    Unit("banner-unit", Value(engine::json::Object{{"CollapsibleFillRate", c.collapsibleFill}}));
    max_->BannerLoaded = c.maxLoaded;
    max_->calls.clear();
    hub_->logs.clear();
    engine_.trace().Clear();
    admob().RequestBannerAd(AdmobBannerSize::Banner, c.position);
    Seconds(0.5);
    // The Center row asks for a plain banner, with no collapsible detail. It is still not kept,
    // and MAX is not shown in its place even though a MAX banner is loaded.
    EXPECT_EQ(Sdk("load"), std::vector<std::string>{std::string("banner banner-unit ") + c.extra});
    EXPECT_TRUE(Logged("Admob Banner ad loaded."));
    EXPECT_EQ(Logged("Collapsible Banner ad loaded."), c.kept);
    EXPECT_EQ(Logged("Collapsible Banner ad NOT loaded."), !c.kept);
    EXPECT_EQ(admob().bannerView != nullptr, c.kept);
    // Checks the simulator as well as the adapter's pointer: a banner that is not kept must be
    // destroyed, not merely forgotten.
    EXPECT_EQ(sdk::admob::AdmobSimulator::banners().size(), c.kept ? 1u : 0u);
    std::string shown;
    // The last call wins, and shown stays empty if MAX was never asked. The two Bottom rows differ
    // just in whether MAX has a banner loaded.
    for (auto& call : max_->calls)
      if (call.call == "Show_MAX_Banner") shown = call.detail;
    EXPECT_EQ(shown, c.maxBanner);
    EXPECT_EQ(Logged("Collapsible Banner ad NOT loaded. Showing MAX Banner."), !shown.empty());
  }
}

TEST_F(AdmobTest, ADelayGatedInterstitialDoesNothingAndShowsNoToast) {
  Ready();
  hub_->gateOpen = false;
  admob().ShowInterstitialAd();
  Seconds(1);
  // A closed gate ends the call before anything happens: no show, no toast, no delay consumed and
  // ShowingAd left alone. With the gate open the same call shows the ad and consumes the delay
  // once.
  EXPECT_TRUE(Sdk("show").empty());
  EXPECT_EQ(Toasts(), 0);
  EXPECT_EQ(hub_->consumed, 0);
  EXPECT_FALSE(admob().ShowingAd);
  hub_->gateOpen = true;
  admob().ShowInterstitialAd();
  Seconds(0.2);
  EXPECT_EQ(Sdk("show").size(), 1u);
  EXPECT_EQ(hub_->consumed, 1);
}

TEST_F(AdmobTest, NothingToShowToastsReloadsAndFreesTheFlagAfterASecond) {
  struct Case {
    const char* name;
    bool rewarded;
    const char* line;
  } cases[] = {{"interstitial", false, "Admob Interstitial ad is not ready yet."},
               {"rewarded", true, "Rewarded ad is not ready yet."}};
  // The zero fill rates must be set before Ready, which makes the first loads; both then fail and
  // leave nothing to show.
  Unit("inter-unit", Value(engine::json::Object{{"FillRate", 0}}));
  Unit("rewarded-unit", Value(engine::json::Object{{"FillRate", 0}}));
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one trace, so toasts and loads are compared with the counts taken here.
    int toasts = Toasts();
    size_t loads = Sdk("load").size();
    bool rewarded = false;
    if (c.rewarded)
      admob().ShowRewardedAd([&rewarded] { rewarded = true; });
    else
      admob().ShowInterstitialAd();
    // Two frames are enough for the toast and the new load request, and far short of the second
    // after which the flag clears.
    Frames(2);
    EXPECT_EQ(Toasts(), toasts + 1);
    EXPECT_EQ(engine_.trace().Select("toast").back()["text"].asString(), "No Ad Available!");
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(Sdk("load").size(), loads + 1) << "a reload starts";
    // ShowingAd is set although no ad opened. The 1.1 s below passes the one-second clear, after
    // which another ad can be asked for.
    EXPECT_TRUE(admob().ShowingAd);
    Seconds(1.1);
    EXPECT_FALSE(admob().ShowingAd) << "it does not stay set for the rest of the launch";
    EXPECT_FALSE(rewarded);
  }
}

TEST_F(AdmobTest, ShowAppOpenWhileAnAdShowsReplacesTheLoadedOneAndClearsTheFlag) {
  Ready();
  // Keeps a handle on the old ad, so it can still be questioned after the adapter has replaced it.
  auto loaded = admob().appOpenAd;
  ASSERT_TRUE(loaded);
  // Set by hand to stand for another ad on screen. The app-open ad is then refused although it is
  // available, and the flag drops within the same call.
  admob().ShowingAd = true;
  admob().ShowAppOpenAd();
  EXPECT_TRUE(Logged("The Varible !IsAppOpenAdAvailable value is =False"));
  EXPECT_TRUE(Logged("The Varible ShowingAd value is =True"));
  EXPECT_TRUE(Logged("Showing Ad Thats Why No Admob App Open Shown"));
  EXPECT_FALSE(admob().ShowingAd);
  EXPECT_FALSE(loaded->CanShowAd()) << "destroyed";
  // Longer than the 0.2 s load latency, so the replacement has arrived.
  Seconds(0.5);
  EXPECT_TRUE(admob().appOpenAd && admob().appOpenAd != loaded);
}

TEST_F(AdmobTest, AnAppOpenAdLoadedMoreThanFourHoursAgoIsNotShown) {
  // The clock is set before Ready so that the ad's load time falls at 08:00. 12:00:01 is then just
  // past the four hours.
  engine::WallClock::Set("2026-12-24T08:00:00");
  Ready();
  ASSERT_TRUE(admob().IsAppOpenAdAvailable());
  engine::WallClock::Set("2026-12-24T12:00:01");
  EXPECT_FALSE(admob().IsAppOpenAdAvailable());
  admob().ShowAppOpenAd();
  EXPECT_TRUE(Logged("The Varible !IsAppOpenAdAvailable value is =True"));
  // The expired ad is not shown, but the call does start a new load, which is ready 0.5 s later.
  EXPECT_EQ(Sdk("show").size(), 0u);
  Seconds(0.5);
  EXPECT_TRUE(admob().IsAppOpenAdAvailable()) << "a fresh one replaced it";
  // The clock is set through static calls, so without this the fixed time could carry over into
  // later tests.
  engine::WallClock::Reset();
}

TEST_F(AdmobTest, RewardsFollowWatchedVideosAndTheLastStoredCallback) {
  Ready();
  std::vector<std::string> granted;
  // Closed without a reward: the callback stays stored, then the next show replaces it.
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kClose);
  admob().ShowRewardedAd([&] { granted.push_back("first"); });
  Seconds(2);
  EXPECT_TRUE(granted.empty());
  // Closing early does not clear the stored callback, yet "first" never runs: the next show
  // overwrites it before a reward comes.
  EXPECT_TRUE(admob().RewardedCallBack);
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
  admob().ShowRewardedAd([&] { granted.push_back("second"); });
  // Four seconds outlast the 3 s video. Granting the reward also empties the stored callback.
  Seconds(4);
  EXPECT_EQ(granted, std::vector<std::string>{"second"});
  EXPECT_FALSE(admob().RewardedCallBack);
  EXPECT_TRUE(Logged("Admob User earned Rewarded ad a reward: 1 coins "));

  // Two calls before the reward: only the second callback.
  granted.clear();
  admob().ShowRewardedAd([&] { granted.push_back("third"); });
  Frames(1);
  // This call opens no second video but still replaces the stored callback, so the reward of the
  // video on screen goes to "fourth" and "third" is lost.
  admob().ShowRewardedAd([&] { granted.push_back("fourth"); });  // the video is on screen: not ready
  Seconds(4);
  EXPECT_EQ(granted, std::vector<std::string>{"fourth"});
  EXPECT_FALSE(timer().isPaused) << "the level timer resumed";
}

TEST_F(AdmobTest, TestUnitsServeAndRewardWithoutAnyPaidEvent) {
  // Must be set before Ready, because the unit is chosen when the ads are loaded. The id comes
  // from the AdmobTestRewardedId setting, not from Admob_Rewarded_Id.
  hub_->view.TestAds = true;
  Unit("test-rewarded", Value(engine::json::Object{{"PaidEvents", false}}));
  Ready();
  int granted = 0;
  admob().ShowRewardedAd([&] { ++granted; });
  Seconds(4);
  // The detail of a show record is the simulated player's action, here a full watch, so the reward
  // is due even with paid events off.
  EXPECT_EQ(Sdk("show"), std::vector<std::string>{"rewarded test-rewarded watch"});
  EXPECT_EQ(granted, 1);
  for (auto& l : hub_->logs)
    EXPECT_EQ(l.find("Rewarded ad paid"), std::string::npos);
}

// One paid event of each format: Adjust, the GameAnalytics subscription, the AppMetrica
// placement event and (but for app-open) the AppMetrica revenue, in that order.
TEST_F(AdmobTest, RevenueReportsGoOutInOrderForEveryFormat) {
  // One ad format: how to show it and what its reports must contain. unitUsed is the unit named to
  // GameAnalytics, while unitField is the one in the AppMetrica revenue, empty where that report
  // is not made.
  struct Case {
    const char* name;
    std::function<void(game::GoogleAdMobController&)> show;
    const char* placementJson;
    const char* revenueType;  // empty: no AppMetrica revenue
    const char* unitField;
    const char* unitUsed;
  } cases[] = {
      {"banner", [](auto& a) { a.RequestBannerAd(AdmobBannerSize::Banner, AdmobPosition::Bottom); },
       R"({"Admob_Banner":"MainMenuScreen_Banner"})", "Banner", "banner-unit", "banner-unit"},
      {"square", [](auto& a) { a.RequestSquareBannerAd(AdmobPosition::Center); },
       R"({"Admob_SquareBanner":"MainMenuScreen_Banner"})", "Mrec", "square-unit", "square-unit"},
      {"interstitial", [](auto& a) { a.ShowInterstitialAd(); },
       R"({"Admob_Interstitial":"MainMenuScreen_Banner"})", "Interstitial", "inter-unit", "inter-unit"},
      {"rewarded", [](auto& a) { a.ShowRewardedAd([] {}); }, R"({"Admob_Rewarded":"MainMenuScreen_Banner"})",
       "Rewarded", "rewarded-unit", "rewarded-unit"},
      {"app-open", [](auto& a) { a.ShowAppOpenAd(); }, R"({"AppOpen":"MainMenuScreen_Banner"})", "", "",
       "appopen-unit"},
  };
  hub_->placement = "MainMenuScreen_Banner";
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each format with an empty trace, so order holds the reports of this one ad.
    engine_.trace().Clear();
    c.show(admob());
    Seconds(0.8);
    // Records are read in the order they were made. Those that match none of the four branches are
    // skipped, so other analytics calls do not disturb the comparison.
    std::vector<std::string> order;
    for (auto& r : engine_.trace().Select("analytics")) {
      std::string backend = r["backend"].asString(), type = r["type"].asString();
      const Value& p = r["params"];
      if (backend == "Adjust" && type == "adrevenue") {
        order.push_back("adjust");
        // The simulation's 1234567 micros divided by a million.
        EXPECT_NEAR(p["revenue"].asDouble(), 1.234567, 1e-6);
        EXPECT_EQ(p["currency"].asString(), "USD");
        EXPECT_EQ(r["name"].asString(), "admob_sdk");
      } else if (backend == "GameAnalytics" && type == "impressions") {
        order.push_back("ga");
        EXPECT_EQ(p["adUnitId"].asString(), c.unitUsed);
      } else if (backend == "AppMetrica" && type == "event" && r["name"].asString() == "Ads_Placements") {
        order.push_back("placement");
        // The placement event keeps the name's capitals, whereas the revenue report below expects
        // it in lower case.
        EXPECT_EQ(p["json"].asString(), c.placementJson);
      } else if (backend == "AppMetrica" && type == "revenue") {
        order.push_back("revenue");
        EXPECT_EQ(r["name"].asString(), c.revenueType);
        EXPECT_EQ(p["adPlacementName"].asString(), "mainmenuscreen_banner");
        EXPECT_EQ(p["adUnitId"].asString(), c.unitField);
        EXPECT_EQ(p["adNetwork"].asString(), "Admob_Native");
      }
    }
    std::vector<std::string> expected{"adjust", "ga", "placement"};
    // App-open has an empty revenueType, so three reports are expected there and four for the
    // other formats.
    if (*c.revenueType) expected.push_back("revenue");
    EXPECT_EQ(order, expected);
    // Also covers the second after which ShowingAd clears and the load of the next ad: the 3 s
    // video is the longest of these.
    Seconds(4);  // let a full-screen ad close
  }
}

TEST_F(AdmobTest, AClearScheduledBeforeANewerAdOpenedLeavesTheFlagToIt) {
  Ready();
  admob().ShowInterstitialAd();
  // The interstitial closes after about 2 s, so its clear is due at about 3 s. The rewarded video
  // opens at 2.2 s, inside that gap.
  Seconds(2.2);
  ASSERT_TRUE(Logged("Admob Interstitial ad closed."));
  ASSERT_TRUE(admob().ShowingAd) << "the second after the close";
  admob().ShowRewardedAd([] {});  // opens within that second
  // Now at about 3.4 s, past the interstitial's clear, with the 3 s video still running.
  Seconds(1.2);
  EXPECT_TRUE(admob().ShowingAd) << "the interstitial's clear must not uncover the video";
  // At about 6.4 s the video is closed, and its own clear follows a second after the close, so by
  // 7.5 s the flag is down.
  Seconds(3);
  EXPECT_TRUE(Logged("Admob Reward ad closed."));
  Seconds(1.1);
  EXPECT_FALSE(admob().ShowingAd);
}

TEST_F(AdmobTest, AnAppOpenAdThatFailsToPresentResumesTheTimerAndLoadsAnother) {
  Ready();
  // Starts the level timer so that the pause and the resume below act on a running timer.
  timer().StartLevelTimer();
  auto failing = admob().appOpenAd;
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kFail);
  admob().ShowAppOpenAd();
  // The timer is paused as soon as the show is asked for, before the failure is reported, so the
  // failure path has to resume it.
  EXPECT_TRUE(timer().isPaused);
  // Leaves time for the failure report and for the 0.2 s load of the replacement.
  Seconds(0.5);
  EXPECT_TRUE(
      Logged("Admob App Open ad failed to present with error: Internal error: another ad is on the screen or "
             "the ad could not be shown."));
  EXPECT_FALSE(timer().isPaused);
  EXPECT_FALSE(admob().isShowingAppOpenAd);
  EXPECT_FALSE(admob().ShowingAd);
  EXPECT_TRUE(admob().appOpenAd && admob().appOpenAd != failing);
}

TEST_F(AdmobTest, TheInspectorOpensOnceTheSdkRuns) {
  admob().AdmobInspector();
  // Before the SDK is initialised the request is answered with an error, which needs no more than
  // two frames to reach the log.
  Frames(2);
  EXPECT_TRUE(Logged("Ad Inspector failed to open with error: The Mobile Ads SDK is not initialized."));
  Ready();
  admob().AdmobInspector();
  EXPECT_TRUE(sdk::admob::MobileAds::AdInspectorOpen());
  sdk::admob::MobileAds::CloseAdInspector();
  EXPECT_TRUE(Logged("Ad Inspector opened successfully."));
}

}  // namespace
