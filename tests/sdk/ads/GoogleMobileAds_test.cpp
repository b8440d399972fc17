// The simulated AdMob SDK: loads by the unit's settings, the events of a shown ad under each of
// the simulated player's policies, banners with their collapsible answer and refresh, and the
// overlay a player sees and touches.
#include "sdk/ads/GoogleMobileAds.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/worker/deliveries.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "support/engine_fixture.h"

using namespace sdk::admob;
using engine::json::Value;

namespace {

// What the handlers saw, in order (they run on the SDK's thread while the main thread waits).
struct Journal {
  std::mutex mutex;
  std::vector<std::string> events;
  void Add(std::string e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
  }
  int Count(const std::string& e) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  // Gives the first match, or -1 when the event never came, so a caller comparing two positions
  // must know that both are there.
  int IndexOf(const std::string& e) {
    std::lock_guard lock(mutex);
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }
};

// The handlers keep a reference to `j`, so the journal has to live for as long as the ad can still
// raise events.
template <class Ad>
void Listen(Ad& ad, Journal& j) {
  ad.OnAdFullScreenContentOpened += [&j] { j.Add("opened"); };
  ad.OnAdFullScreenContentClosed += [&j] { j.Add("closed"); };
  ad.OnAdFullScreenContentFailed += [&j](AdError e) { j.Add("failed:" + e.GetMessage()); };
  ad.OnAdImpressionRecorded += [&j] { j.Add("impression"); };
  ad.OnAdClicked += [&j] { j.Add("clicked"); };
  // The amount and the currency are joined without a space: 1500 micros in EUR become
  // `paid:1500EUR`.
  ad.OnAdPaid += [&j](sdk::AdValue v) { j.Add("paid:" + std::to_string(v.valueMicros) + v.currencyCode); };
}

class AdmobSdkTest : public testsupport::EngineTest {
 protected:
  // Takes the simulation settings, changes one unit and writes the whole branch back, which keeps
  // the other units and anything set by Setting() before. Changing the local value alone would not
  // reach the simulator.
  void Unit(const std::string& id, Value record) {
    Value sim = engine_.settings().root()["AdmobSimulation"];
    Value units = sim["Units"];
    units.Set(id, std::move(record));
    sim.Set("Units", std::move(units));
    engine_.settings().Set("AdmobSimulation", std::move(sim));
  }
  void Setting(const std::string& key, Value v) {
    Value sim = engine_.settings().root()["AdmobSimulation"];
    sim.Set(key, std::move(v));
    engine_.settings().Set("AdmobSimulation", std::move(sim));
  }
  template <class Ad>
  std::shared_ptr<Ad> Load(const std::string& unit, Journal* j = nullptr) {
    std::shared_ptr<Ad> loaded;
    std::mutex m;
    Ad::Load(unit, {}, [&](std::shared_ptr<Ad> ad, const LoadAdError* error) {
      std::lock_guard lock(m);
      loaded = ad;
      // Tells three answers apart: an ad, no ad with an error, and neither of the two, which is
      // noted as `load-empty`.
      if (j) j->Add(ad ? "loaded" : error ? "load-error:" + error->GetMessage() : "load-empty");
    });
    // The callback writes to locals of this function, so the answer has to come within this
    // second. A null result means the load failed.
    Seconds(1);
    return loaded;
  }
};

TEST_F(AdmobSdkTest, AWatchedInterstitialOpensPaysAndClosesWhenItsCloseButtonComes) {
  Setting("InterstitialCloseAfterSeconds", 5);
  // The unit gets its own price and currency, 0.0015 EUR, so the paid event below can only match
  // if it was read from this record.
  Unit("inter", Value(engine::json::Object{{"RevenueMicros", 1500}, {"Currency", "EUR"}}));
  Journal j;
  auto ad = Load<InterstitialAd>("inter", &j);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->CanShowAd());
  Listen(*ad, j);
  ad->Show();
  // The ad is used up the moment Show() is called, before any frame has run.
  EXPECT_FALSE(ad->CanShowAd());
  Seconds(1);
  // Comparing the whole list checks the order and also that nothing else, such as an early close,
  // has happened after 1 s.
  EXPECT_EQ(j.events, (std::vector<std::string>{"loaded", "opened", "impression", "paid:1500EUR"}));
  ASSERT_NE(AdmobSimulator::fullScreen(), nullptr);
  // This makes 5.5 s since Show(), just past the 5 s after which the close button comes.
  Seconds(4.5);
  EXPECT_EQ(j.Count("closed"), 1);
  EXPECT_EQ(AdmobSimulator::fullScreen(), nullptr);
  // An ad is shown once; a second show is answered with a failure.
  ad->Show();
  Seconds(0.5);
  EXPECT_EQ(j.Count("failed:The ad has already been shown."), 1);
}

TEST_F(AdmobSdkTest, LoadsFollowTheUnitsFillErrorAndTheOfflineSwitch) {
  // A fill rate of 1 or 0 takes chance out of the result. Without a code a miss reads as `No
  // fill.`, code 1 as an invalid request, and -1 makes the callback receive neither ad nor error.
  // In the last case being offline wins over a fill rate of 1.
  struct Case {
    const char* name;
    Value record;
    bool offline;
    const char* expected;
  } cases[] = {
      {"fills", Value(engine::json::Object{{"FillRate", 1}}), false, "loaded"},
      {"no fill", Value(engine::json::Object{{"FillRate", 0}}), false, "load-error:No fill."},
      {"odd answer", Value(engine::json::Object{{"FillRate", 0}, {"LoadErrorCode", -1}}), false,
       "load-empty"},
      {"invalid request", Value(engine::json::Object{{"FillRate", 0}, {"LoadErrorCode", 1}}), false,
       "load-error:Invalid request."},
      {"offline", Value(engine::json::Object{{"FillRate", 1}}), true, "load-error:Network error."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Unit(c.name, c.record);
    engine::Application::SetOffline(c.offline);
    Journal j;
    Load<RewardedAd>(c.name, &j);
    EXPECT_EQ(j.events, std::vector<std::string>{c.expected});
  }
  // The last case leaves the engine offline, so the switch is put back before anything else runs.
  engine::Application::SetOffline(false);
  // The inspector's view of the units.
  auto units = AdmobSimulator::units();
  // The units are listed in the order of the cases, so index 0 is the one that filled and index 1
  // the one without a fill.
  ASSERT_EQ(units.size(), 5u);
  EXPECT_EQ(units[1].loadState, "failed");
  EXPECT_EQ(units[1].lastError, "No fill.");
  EXPECT_EQ(units[0].fills, 1);
}

TEST_F(AdmobSdkTest, RewardedEventsFollowThePlayersPolicy) {
  // Reward and payment vary independently: leaving early with `close` loses the reward but the
  // impression is still paid, and `reward-twice` with `paid-twice` gives 2 of each. With `fail`
  // the ad never opens, so there is no reward, payment or close.
  struct Case {
    std::vector<std::string> words;
    int rewards, paids;
    bool rewardAfterClose;
    bool shows;
  } cases[] = {
      {{"watch"}, 1, 1, false, true},
      {{"watch", "reward-after-close"}, 1, 1, true, true},
      {{"watch", "reward-missing"}, 0, 1, false, true},
      {{"watch", "reward-twice", "paid-twice"}, 2, 2, false, true},
      {{"watch", "paid-missing"}, 1, 0, false, true},
      {{"close"}, 0, 1, false, true},
      {{"fail"}, 0, 0, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
    sdk::FullScreenAdPolicy policy;
    ASSERT_EQ(sdk::SimulatedPlayer::Parse(c.words, policy), "");
    // The policy is shared by all ads rather than tied to one, so it is replaced in each pass
    // before the ad is shown.
    sdk::SimulatedPlayer::Set(policy);
    Journal j;
    auto ad = Load<RewardedAd>("rewarded");
    ASSERT_TRUE(ad);
    Listen(*ad, j);
    ad->Show([&j](Reward r) { j.Add("reward:" + r.Type); });
    // Long enough for the ad to be watched to its end and for a reward that comes after the close.
    Seconds(20);
    // No record is set for this unit in the test, so `coins` and 2000 USD micros are what a unit
    // gives without one.
    EXPECT_EQ(j.Count("reward:coins"), c.rewards);
    EXPECT_EQ(j.Count("paid:2000USD"), c.paids);
    EXPECT_EQ(j.Count("closed"), c.shows ? 1 : 0);
    EXPECT_EQ(j.Count("opened"), c.shows ? 1 : 0);
    if (!c.shows) {
      EXPECT_EQ(j.Count("failed:Internal error: another ad is on the screen or the ad could not be shown."),
                1);
    }
    // The order is compared only where a reward is expected; for a missing one IndexOf() would
    // return -1 and always look earlier than the close.
    if (c.rewards > 0) {
      EXPECT_EQ(j.IndexOf("reward:coins") > j.IndexOf("closed"), c.rewardAfterClose);
    }
    // An ad left on the screen would make the next pass fail with the message about another ad.
    EXPECT_EQ(AdmobSimulator::fullScreen(), nullptr);
  }
}

TEST_F(AdmobSdkTest, TheAdsCommandRefusesWhatItDoesNotKnow) {
  sdk::FullScreenAdPolicy p;
  // The two reward words contradict each other, so the list is refused as a whole, just as an
  // unknown word or no word at all is.
  EXPECT_NE(sdk::SimulatedPlayer::Parse({"watch", "reward-twice", "reward-missing"}, p), "");
  EXPECT_NE(sdk::SimulatedPlayer::Parse({"skip"}, p), "");
  EXPECT_NE(sdk::SimulatedPlayer::Parse({}, p), "");
  // Payment words are accepted with `close` too, since an ad that is left early has already been
  // paid for.
  EXPECT_EQ(sdk::SimulatedPlayer::Parse({"close", "paid-twice"}, p), "");
  EXPECT_EQ(p.action, sdk::FullScreenAdAction::kClose);
  EXPECT_EQ(p.paid, sdk::PaidDelivery::kTwice);
}

TEST_F(AdmobSdkTest, BannersAnswerCollapsibleRefreshAndStayOffScreenOnceDestroyed) {
  Setting("BannerRefreshSeconds", 10);
  // With a rate of 1 a request for a collapsible banner is certain to get one, so the answer below
  // does not depend on chance.
  Unit("banner", Value(engine::json::Object{{"CollapsibleFillRate", 1}, {"RevenueMicros", 300}}));
  Journal j;
  BannerView view("banner", AdSize::Banner(), AdPosition::Bottom);
  view.OnBannerAdLoaded += [&j] { j.Add("loaded"); };
  view.OnAdPaid += [&j](sdk::AdValue v) { j.Add("paid:" + std::to_string(v.valueMicros)); };
  AdRequest collapsible;
  collapsible.Extras["collapsible"] = "bottom";
  view.LoadAd(collapsible);
  Seconds(1);
  EXPECT_TRUE(view.IsCollapsible());
  ASSERT_EQ(AdmobSimulator::banners().size(), 1u);
  EXPECT_EQ(AdmobSimulator::banners()[0].position, AdPosition::Bottom);
  EXPECT_EQ(j.Count("loaded"), 1);
  EXPECT_EQ(j.Count("paid:300"), 1);
  // Now 11 s have passed since the load, one refresh interval of 10 s beyond the first answer, so
  // exactly one more load is due.
  Seconds(10);
  EXPECT_EQ(j.Count("loaded"), 2);  // refreshed
  // The new request lacks the `collapsible` extra, so the banner becomes a plain one even though
  // the unit's rate is still 1.
  view.LoadAd({});
  Seconds(1);
  EXPECT_FALSE(view.IsCollapsible());

  // A load under way still answers after Destroy, but nothing comes back on screen.
  BannerView late("banner", AdSize::MediumRectangle(), AdPosition::Center);
  late.OnBannerAdLoaded += [&j] { j.Add("late-loaded"); };
  late.LoadAd({});
  late.Destroy();
  // Waits longer than a load plus the refresh interval of 10 s. The single `late-loaded` below
  // therefore also shows that a destroyed view is not refreshed.
  Seconds(12);
  EXPECT_EQ(j.Count("late-loaded"), 1);
  ASSERT_EQ(AdmobSimulator::banners().size(), 1u) << "only the first view";
  EXPECT_EQ(AdmobSimulator::banners()[0].position, AdPosition::Bottom);
  view.Destroy();
  Frames(2);
  EXPECT_TRUE(AdmobSimulator::banners().empty());
}

TEST_F(AdmobSdkTest, AFullScreenAdCoversTheGameAndTheClosePathIsClickable) {
  // The scene's own button under the ad.
  auto* canvasObject = engine::GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::RectTransform>();
  auto* play = engine::GameObject::Create("Play", canvasObject->transform());
  auto* rt = play->AddComponent<engine::RectTransform>();
  rt->sizeDelta({300, 100});
  play->AddComponent<engine::Image>();
  auto* button = play->AddComponent<engine::Button>();
  button->targetGraphic(play->GetComponent<engine::Image>());
  Frames(1);
  // Confirms that the button can be clicked without an ad, so the blocked result further down can
  // only come from the ad.
  EXPECT_EQ(engine::EventSystem::CheckClick(play), engine::ClickResult::kClicked);

  auto ad = Load<AppOpenAd>("appopen");
  ASSERT_TRUE(ad);
  Journal j;
  Listen(*ad, j);
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kClose);
  Setting("CloseEarlySeconds", 30);  // the script's player waits; the click closes it first
  ad->Show();
  Frames(2);
  EXPECT_EQ(engine::EventSystem::CheckClick(play), engine::ClickResult::kBlocked);
  auto* close = engine::GameObject::FindIncludingInactive("AdmobFullScreen/Ad/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(engine::EventSystem::CheckClick(close), engine::ClickResult::kClicked);
  // The click is queued by path and takes effect in the frames that follow, which is why time has
  // to pass before the close is counted.
  engine::EventSystem::QueueClick("AdmobFullScreen/Ad/Close");
  Seconds(0.5);
  EXPECT_EQ(j.Count("closed"), 1);
  // The cover must be gone together with the ad, or the game would stay untouchable after the
  // close.
  EXPECT_EQ(engine::EventSystem::CheckClick(play), engine::ClickResult::kClicked);
}

// Uses an engine of its own instead of the fixture, and leaves the ad to a person, so no scripted
// player closes it.
TEST(AdmobSdkWindow, APersonClosesAnInterstitialOnlyOnceItsCloseButtonShows) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  e.trace().KeepInMemory(true);
  sdk::SimulatedPlayer::LeaveToPerson(true);
  // Steps whole frames of 1/60 s. The small margin absorbs rounding: sixty steps may add up to
  // slightly less than 1 s, and without it run(1) could do a 61st frame.
  auto run = [&](double s) {
    double end = e.clock().unscaledTime + s;
    while (e.clock().unscaledTime + 1e-9 < end)
      e.Frame(1.0 / 60);
  };
  EXPECT_FALSE(sdk::SimulatedPlayer::Answers());
  // Declared out here because the load callback fills it in during a later frame.
  std::shared_ptr<InterstitialAd> ad;
  std::mutex m;
  InterstitialAd::Load("inter", {}, [&](std::shared_ptr<InterstitialAd> a, const LoadAdError*) {
    std::lock_guard lock(m);
    ad = a;
  });
  run(1);
  ASSERT_TRUE(ad);
  Journal j;
  Listen(*ad, j);
  ad->Show();
  run(1);
  auto* close = engine::GameObject::FindIncludingInactive("AdmobFullScreen/Ad/Close");
  ASSERT_NE(close, nullptr);
  // The close button exists from the start but is inactive, so it has to be looked up with the
  // search that includes inactive objects.
  EXPECT_FALSE(close->activeInHierarchy());
  AdmobSimulator::CloseFullScreen();  // too early: nothing
  // In 11 s the button has appeared, yet the ad stays open: showing the button and closing the ad
  // are separate steps when a person plays.
  run(10);
  EXPECT_EQ(j.Count("closed"), 0) << "nobody closed it";
  EXPECT_TRUE(close->activeInHierarchy());
  engine::EventSystem::QueueClick("AdmobFullScreen/Ad");  // the ad's body: an ad click
  run(0.2);
  EXPECT_EQ(j.Count("clicked"), 1);
  // The same call that did nothing earlier works now that the button is visible.
  AdmobSimulator::CloseFullScreen();
  run(0.2);
  EXPECT_EQ(j.Count("closed"), 1);
}

TEST_F(AdmobSdkTest, TheInspectorNeedsTheSdkAndListsTheUnits) {
  std::vector<std::string> answers;
  // Asked for before Initialize(), the inspector does not open and the callback gets the error
  // instead.
  MobileAds::OpenAdInspector([&](const AdError* e) { answers.push_back(e ? e->GetMessage() : "ok"); });
  Frames(2);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "The Mobile Ads SDK is not initialized.");
  bool done = false;
  MobileAds::Initialize([&done](const InitializationStatus&) { done = true; });
  Seconds(1);
  EXPECT_TRUE(done);
  // The unit is loaded before the inspector opens so that it has a row in the list checked below.
  Load<InterstitialAd>("inter-unit");
  MobileAds::OpenAdInspector([&](const AdError* e) { answers.push_back(e ? e->GetMessage() : "ok"); });
  Frames(2);
  auto* text = engine::GameObject::FindIncludingInactive("AdmobFullScreen/Inspector/Units");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->activeInHierarchy());
  EXPECT_NE(text->GetComponent<engine::Text>()->text().find("interstitial  inter-unit"), std::string::npos);
  engine::EventSystem::QueueClick("AdmobFullScreen/Inspector/Close");
  Frames(2);
  // A session that ended without an error passes null to the callback, which is noted as `ok`.
  EXPECT_EQ(answers.back(), "ok");
  EXPECT_FALSE(MobileAds::AdInspectorOpen());
}

TEST_F(AdmobSdkTest, AppStatesReachTheSubscribersOnTheMainThread) {
  std::vector<AppState> seen;
  AppStateEventNotifier::AppStateChanged() += [&seen](AppState s) { seen.push_back(s); };
  Frames(1);
  // No frame runs between these calls and the check, so both changes must have reached the
  // subscriber, in order, by the time the calls return.
  AdmobSimulator::SetAppState(AppState::Background);
  AdmobSimulator::SetAppState(AppState::Foreground);
  EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

}  // namespace
