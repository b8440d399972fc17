/*
 * Loads, shows and reports on AdMob banners, interstitials, rewarded and app-open ads. Ad event
 * and load callbacks capture a handle and go through Post, so their work runs on the main thread
 * and does nothing once the adapter is gone. Counters tell current work from old: a generation per
 * banner view, a load number per full-screen request, a show number per reward. A full-screen
 * format is requested, given handlers, shown, and requested again after a close or failed show.
 * ShowingAd is shared between formats and holds back app-open ads; paid events meet in
 * ReportRevenue.
 */
#include "game/adnetworks/GoogleAdMobController.h"

#include <functional>
#include <utility>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/wallclock.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/adnetworks/ToastMessage.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/AppMatricaEvents.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "sdk/analytics/GameAnalytics.h"

namespace game {

engine::Handle<GoogleAdMobController> GoogleAdMobController::Instance;

namespace {

namespace ads = sdk::admob;
using sdk::GAAdAction;
using sdk::GAAdType;
using sdk::GameAnalytics;
using Self = engine::Handle<GoogleAdMobController>;

constexpr const char* kNoAd = "No Ad Available!";

// Any thread: hands `work` to the main thread, where it runs if the adapter still lives.
void Post(const Self& self, std::function<void(GoogleAdMobController&)> work, bool guarded) {
  ThreadDispatcher::EnqueueFor(self, std::move(work), guarded);
}

// The trace's "ad" record of a call the hub (or the MAX adapter) made on this network.
void TraceCall(const std::string& call, const char* format, const std::string& placement,
               std::string detail = {}) {
  TraceAdCall("Admob", call, format, placement, detail);
}

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

ads::AdSize SizeOf(AdmobBannerSize s) {
  switch (s) {
    case AdmobBannerSize::Banner:
      return ads::AdSize::Banner();
    case AdmobBannerSize::SmartBanner:
      return ads::AdSize::SmartBanner();
    case AdmobBannerSize::AdaptiveLandscape:
      return ads::AdSize::FullWidthLandscapeAnchoredAdaptive();
  }
  // Reached only by a value not listed above, which gets the plain banner size.
  return ads::AdSize::Banner();
}

// A plain cast, so AdmobPosition must keep the same numbers as ads::AdPosition; reordering one of
// the two enums would silently move banners to another place on the screen.
ads::AdPosition PositionOf(AdmobPosition p) {
  return static_cast<ads::AdPosition>(static_cast<int>(p));
}

// "{0} (currency: {1}, value: {2}" as the SDK's sample prints it.
std::string PaidLine(const char* what, const sdk::AdValue& v) {
  return std::string(what) + " (currency: " + v.currencyCode + ", value: " + std::to_string(v.valueMicros);
}

// The bound is inclusive: with Collapsible_Banner_Level at 5, level 5 qualifies and level 4 does
// not. RequestBannerAd uses the rule to ask for a collapsible ad, and OnBannerLoaded uses it to
// decide whether a plain one may stay.
bool CollapsibleRuleApplies(const AdHubView& v) {
  return v.Collapsible_Banner_AfterLevels && v.User_Current_Level >= v.Collapsible_Banner_Level;
}

}  // namespace

// ---- lifecycle ----

void GoogleAdMobController::Awake() {
  if (!Instance) {
    Instance = this;
    return;
  }
  if (Instance.get() != this) engine::Destroy(this);  // the registered one stays
}

void GoogleAdMobController::Start() {
  // Keeps a duplicate rejected by Awake from subscribing as well, which would have each app-state
  // change handled twice.
  if (Instance.get() != this) return;
  ads::MobileAds::SetRequestConfiguration({});
  // With this off the SDK may raise ad events on threads of its own, which is why the handlers
  // registered below hand their work to Post instead of touching the adapter directly.
  ads::MobileAds::RaiseAdEventsOnUnityMainThread(false);
  Self self(this);
  // The handler looks the handle up at each event, so one that arrives after the adapter is gone
  // is ignored. The returned id is kept for OnDestroy, where 0 stands for no subscription.
  appStateSubscription_ = ads::AppStateEventNotifier::AppStateChanged().Add([self](ads::AppState state) {
    if (GoogleAdMobController* c = self.get()) c->OnAppStateChanged(state);
  });
}

void GoogleAdMobController::OnDestroy() {
  if (appStateSubscription_) ads::AppStateEventNotifier::AppStateChanged().Remove(appStateSubscription_);
  appStateSubscription_ = 0;
  if (bannerView) bannerView->Destroy();
  if (SquarebannerView) SquarebannerView->Destroy();
  // A duplicate destroyed by Awake comes through here too; the test keeps it from clearing the
  // registered instance.
  if (Instance.get() == this) Instance = nullptr;
}

// ---- helpers ----

AdHubView GoogleAdMobController::View() const {
  // Without a hub the caller gets a default AdHubView, so callers need no null check of their own.
  IAdHub* h = hub();
  return h ? h->AdapterView() : AdHubView{};
}

std::string GoogleAdMobController::Placement(AdFormat format) const {
  IAdHub* h = hub();
  return h ? h->PlacementName(format) : std::string();
}

// Picks the unit id from the hub's current TestAds value: in test mode from the engine settings,
// where both banner formats share one id, otherwise from the Admob_ fields. The request methods
// store the result beside the ad, so a later change of TestAds does not alter the id under which
// that ad's impressions are reported.
std::string GoogleAdMobController::UnitFor(AdFormat format) const {
  if (View().TestAds) {
    auto& settings = engine::Engine::Current()->settings();
    switch (format) {
      case AdFormat::Banner:
      case AdFormat::SquareBanner:
        return settings.GetString("AdmobTestBannerId");
      case AdFormat::Interstitial:
        return settings.GetString("AdmobTestInterstitialId");
      case AdFormat::Rewarded:
        return settings.GetString("AdmobTestRewardedId");
      case AdFormat::AppOpen:
        return settings.GetString("AdmobTestAppOpenId");
    }
  }
  switch (format) {
    case AdFormat::Banner:
      return Admob_Banner_Id;
    case AdFormat::SquareBanner:
      return Admob_SquareBanner_Id;
    case AdFormat::Interstitial:
      return Admob_Interstitial_Id;
    case AdFormat::Rewarded:
      return Admob_Rewarded_Id;
    case AdFormat::AppOpen:
      return Admob_AppOpen_Id;
  }
  return {};
}

void GoogleAdMobController::PrintStatus(const std::string& message) const {
  if (IAdHub* h = hub())
    h->DebugLog(message);
  else
    engine::Log::Info(message);
}

// Does nothing when no LevelTimeCalculation exists. The show methods pause the timer and the
// closed and failed handlers resume it, so a new path that pauses needs its own resume or level
// time stays stopped.
void GoogleAdMobController::PauseLevelTimer() {
  if (LevelTimeCalculation* t = LevelTimeCalculation::Instance.get()) t->PauseLevelTimer();
}
void GoogleAdMobController::ResumeLevelTimer() {
  if (LevelTimeCalculation* t = LevelTimeCalculation::Instance.get()) t->ResumeLevelTimer();
}

// Revenue of one paid event, in the order the reports are made.
void GoogleAdMobController::ReportRevenue(Revenue format, const sdk::AdValue& value,
                                          const std::string& unitUsed) {
  struct Row {
    AppMatricaEvents::AdFormat placementFormat;
    AdFormat hubFormat;
    bool revenue;  // app-open paid events send no AppMetrica revenue
    AppmetricaAnalytics::AdFormat revenueFormat;
  };
  // Indexed by the numeric value of Revenue, so the rows must follow that enum's order; a row out
  // of place would credit one format's revenue to another.
  static constexpr Row kRows[] = {
      {AppMatricaEvents::AdFormat::Admob_Banner, AdFormat::Banner, true,
       AppmetricaAnalytics::AdFormat::Banner},
      {AppMatricaEvents::AdFormat::Admob_SquareBanner, AdFormat::SquareBanner, true,
       AppmetricaAnalytics::AdFormat::MREC},
      {AppMatricaEvents::AdFormat::Admob_Interstitial, AdFormat::Interstitial, true,
       AppmetricaAnalytics::AdFormat::Interstitial},
      {AppMatricaEvents::AdFormat::Admob_Rewarded, AdFormat::Rewarded, true,
       AppmetricaAnalytics::AdFormat::Rewarded},
      {AppMatricaEvents::AdFormat::AppOpen, AdFormat::AppOpen, false, AppmetricaAnalytics::AdFormat::AppOpen},
  };
  const Row& row = kRows[static_cast<int>(format)];
  IAdHub* h = hub();
  std::string placement = h ? h->PlacementName(row.hubFormat) : std::string();
  AdjustHandler::SendAdmobRevEvent(value);
  // This takes the id the ad was requested with, which in test mode is the test id; the AppMetrica
  // report below names the configured id.
  GameAnalytics::SubscribeAdMobImpressions(unitUsed);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(row.placementFormat, placement);
  // Must return before unitField is indexed: that array has four entries, 0 to 3, and none for
  // app-open. Turning on revenue for app-open would need a fifth entry first.
  if (!row.revenue) return;
  const std::string* unitField[] = {&Admob_Banner_Id, &Admob_SquareBanner_Id, &Admob_Interstitial_Id,
                                    &Admob_Rewarded_Id};
  AppmetricaAnalytics::ReportRevenue_Admob(&value, row.revenueFormat, *unitField[static_cast<int>(format)],
                                           placement);
}

// ---- start-up ----

void GoogleAdMobController::InitializeAdmob() {
  if (SdkInitialized) {
    PrintStatus("Admob SDK Already Initialized");
    return;
  }
  // Set before the asynchronous Initialize, so a second call while the SDK is still starting
  // returns above instead of loading every format twice.
  SdkInitialized = true;
  TraceCall("InitializeAdmob", "", "");
  Self self(this);
  ads::MobileAds::Initialize([self](const ads::InitializationStatus&) {
    Post(
        self,
        [](GoogleAdMobController& c) {
          c.PrintStatus("Admob Initialization completed.");
          // The full-screen formats are loaded ahead of their first show; banners wait for an
          // explicit request.
          c.RequestAndLoadInterstitialAd();
          c.RequestAndLoadAppOpenAd();
          c.RequestAndLoadRewardedAd();
        },
        false);
  });
}

// ---- banners ----

ads::BannerView* GoogleAdMobController::BannerOf(uint64_t generation, bool square) const {
  // Turns the generation an event was registered under into the live view. Replacing or destroying
  // a banner changes the counter, so an event of the old view finds a mismatch and gets nullptr.
  // The two kinds of banner count separately.
  if (square) return generation == squareGeneration_ ? SquarebannerView.get() : nullptr;
  return generation == bannerGeneration_ ? bannerView.get() : nullptr;
}

void GoogleAdMobController::RegisterBanner(ads::BannerView& view, uint64_t generation, bool square) {
  Self self(this);
  const char* placement = square ? "SquareBanner" : "Banner";
  std::string name = square ? "Admob Square Banner ad" : "Admob Banner ad";
  // Every banner item first checks that its view is still the one on screen.
  auto onView = [self, generation, square](std::function<void(GoogleAdMobController&)> work, bool guarded) {
    Post(
        self,
        [generation, square, work = std::move(work)](GoogleAdMobController& c) {
          // Tested when the item runs, not when the event was raised: a banner destroyed while the
          // item sat in the queue already counts as gone.
          if (c.BannerOf(generation, square)) work(c);
        },
        guarded);
  };
  view.OnBannerAdLoaded += [onView, square, name, placement] {
    onView(
        [square, name, placement](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Loaded, GAAdType::Banner, "Admob", placement);
          c.PrintStatus(name + " loaded.");
          // May destroy the view, so nothing after it may count on the banner still being there.
          // The square banner is left out because it is requested without the collapsible extra.
          if (!square) c.OnBannerLoaded(c.bannerGeneration_);
        },
        true);
  };
  view.OnBannerAdLoadFailed += [onView, name, placement](ads::LoadAdError error) {
    onView(
        [name, placement, message = error.GetMessage()](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::FailedShow, GAAdType::Banner, "Admob", placement);
          c.PrintStatus(name + " failed to load with error: " + message);
        },
        true);
  };
  view.OnAdImpressionRecorded += [onView, name] {
    onView([name](GoogleAdMobController& c) { c.PrintStatus(name + " recorded an impression."); }, false);
  };
  view.OnAdClicked += [onView, name, placement] {
    onView(
        [name, placement](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Clicked, GAAdType::Banner, "Admob", placement);
          c.PrintStatus(name + " recorded a click.");
        },
        false);
  };
  view.OnAdFullScreenContentOpened += [onView, name] {
    onView([name](GoogleAdMobController& c) { c.PrintStatus(name + " opening."); }, false);
  };
  view.OnAdFullScreenContentClosed += [onView, name] {
    onView([name](GoogleAdMobController& c) { c.PrintStatus(name + " closed."); }, false);
  };
  view.OnAdPaid += [onView, square, placement](sdk::AdValue value) {
    onView(
        [square, placement, value](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Banner, "Admob", placement);
          c.PrintStatus(std::string(square ? "Square Banner view paid " : "Banner view paid ") +
                        value.currencyCode + " " + std::to_string(value.valueMicros) + ".");
          c.ReportRevenue(square ? Revenue::SquareBanner : Revenue::Banner, value,
                          square ? c.squareUnit_ : c.bannerUnit_);
        },
        true);
  };
}

void GoogleAdMobController::RequestBannerAd(AdmobBannerSize size, AdmobPosition position) {
  TraceCall("RequestBannerAd", "banner", Placement(AdFormat::Banner),
            std::string(Name(size)) + " " + Name(position));
  PrintStatus("Requesting Admob Banner ad");
  std::string unit = UnitFor(AdFormat::Banner);
  // Both the destroy and the creation below raise the counter: replacing generation 4 leaves it at
  // 5 after the destroy and registers the new view as 6, so queued events of 4 match nothing.
  if (bannerView) DestroyBannerAd();
  bannerUnit_ = unit;
  bannerPosition_ = position;
  bannerView = std::make_unique<ads::BannerView>(unit, SizeOf(size), PositionOf(position));
  const uint64_t generation = ++bannerGeneration_;
  // Handlers go on before LoadAd, or a quick answer could find nobody listening.
  RegisterBanner(*bannerView, generation, false);
  ads::AdRequest request;
  AdHubView v = View();
  // Either the plain flag or the level rule asks for a collapsible ad. The extra names the edge
  // the banner sits at, so a position other than Top or Bottom sends none and loads as an ordinary
  // banner.
  if (v.Collapsible_Banner || CollapsibleRuleApplies(v)) {
    if (position == AdmobPosition::Top)
      request.Extras["collapsible"] = "top";
    else if (position == AdmobPosition::Bottom)
      request.Extras["collapsible"] = "bottom";
  }
  bannerView->LoadAd(request);
}

void GoogleAdMobController::OnBannerLoaded(uint64_t generation) {
  AdHubView v = View();
  // Only the level rule insists on a collapsible ad: a banner requested through Collapsible_Banner
  // alone stays up even if it came back plain.
  if (!CollapsibleRuleApplies(v)) return;
  ads::BannerView* view = BannerOf(generation, false);
  if (!view) return;
  if (view->IsCollapsible()) {
    PrintStatus("Collapsible Banner ad loaded.");
    return;
  }
  PrintStatus("Collapsible Banner ad NOT loaded.");
  AdmobPosition position = bannerPosition_;
  // From here on the AdMob banner is gone. The MAX banner takes its place only when one is already
  // loaded and the position was Top or Bottom; otherwise this method puts up nothing.
  DestroyBannerAd();
  IMaxAdapter* max = hub() ? hub()->MaxAdapter() : nullptr;
  if (!max || !max->BannerLoaded) return;
  if (position != AdmobPosition::Top && position != AdmobPosition::Bottom) return;
  PrintStatus("Collapsible Banner ad NOT loaded. Showing MAX Banner.");
  max->Show_MAX_Banner(position == AdmobPosition::Top ? MaxPosition::TopCenter : MaxPosition::BottomCenter);
}

void GoogleAdMobController::DestroyBannerAd() {
  TraceCall("DestroyBannerAd", "banner", "");
  ++bannerGeneration_;  // late events of the old view are dropped
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

// Follows the order of RequestBannerAd but with its own view, unit and counter, so replacing one
// kind of banner leaves events of the other valid.
void GoogleAdMobController::RequestSquareBannerAd(AdmobPosition position) {
  TraceCall("RequestSquareBannerAd", "square-banner", Placement(AdFormat::SquareBanner), Name(position));
  PrintStatus("Requesting Admob Square Banner ad");
  std::string unit = UnitFor(AdFormat::SquareBanner);
  if (SquarebannerView) DestroySquareBannerAd();
  squareUnit_ = unit;
  SquarebannerView =
      std::make_unique<ads::BannerView>(unit, ads::AdSize::MediumRectangle(), PositionOf(position));
  const uint64_t generation = ++squareGeneration_;
  RegisterBanner(*SquarebannerView, generation, true);
  SquarebannerView->LoadAd({});
}

void GoogleAdMobController::DestroySquareBannerAd() {
  TraceCall("DestroySquareBannerAd", "square-banner", "");
  ++squareGeneration_;
  if (!SquarebannerView) return;
  SquarebannerView->Destroy();
  SquarebannerView.reset();
}

// ---- interstitial ----

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  PrintStatus("Requesting Admob Interstitial ad");
  std::string unit = UnitFor(AdFormat::Interstitial);
  // The old ad goes before the new one is asked for, so until the answer arrives a show takes the
  // not-ready path.
  DestroyInterstitialAd();
  interstitialUnit_ = unit;
  // Numbers this request so its answer can be recognised. If loads 7 and 8 overlap, the answer to
  // 7 no longer equals interstitialLoad_ and its ad is destroyed, while 8 is stored. Without the
  // number, whichever arrived last would replace the other without a Destroy.
  const uint64_t load = ++interstitialLoad_;
  Self self(this);
  ads::InterstitialAd::Load(
      unit, {}, [self, load](std::shared_ptr<ads::InterstitialAd> ad, const ads::LoadAdError* error) {
        // Copied out before queueing, because the error pointer may no longer be valid when the
        // main thread reaches the item.
        std::string message = error ? error->GetMessage() : std::string();
        bool failed = error != nullptr;
        Post(
            self,
            [ad, load, failed, message](GoogleAdMobController& c) {
              // Failures are handled before the load number is compared, so a superseded request
              // that fails is still logged and counted.
              if (failed) {
                c.PrintStatus("Admob Interstitial ad failed to load with error: " + message);
                GameAnalytics::NewAdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, "Admob",
                                          "Interstitial");
                return;
              }
              if (!ad) {
                c.PrintStatus(
                    "Admob Interstitial Unexpected error: Interstitial load event fired with null ad and "
                    "null error.");
                GameAnalytics::NewAdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, "Admob",
                                          "Interstitial");
                return;
              }
              if (load != c.interstitialLoad_) return ad->Destroy();  // a newer request replaced it
              c.PrintStatus("Admob Interstitial ad loaded.");
              GameAnalytics::NewAdEvent(GAAdAction::Loaded, GAAdType::Interstitial, "Admob", "Interstitial");
              c.interstitialAd = ad;
              c.RegisterInterstitial(*ad);
            },
            false);
      });
}

// Attaches handlers that hold the adapter's handle but not the ad. The ad owns its handlers, so a
// shared_ptr to it inside one of them would form a cycle and keep it alive. Handlers belong to one
// ad object, so each newly loaded ad has to be registered again.
void GoogleAdMobController::RegisterInterstitial(ads::InterstitialAd& ad) {
  Self self(this);
  ad.OnAdFullScreenContentOpened += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Clicked, GAAdType::Interstitial, "Admob", "Interstitial");
          c.PrintStatus("Admob Interstitial ad opening.");
          c.MarkShowingAd();
        },
        true);
  };
  ad.OnAdFullScreenContentClosed += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          c.PrintStatus("Admob Interstitial ad closed.");
          if (IAdHub* h = c.hub()) h->HideInterstitialLoadingPanel();
          // Destroys the very ad that raised this event and starts loading its successor. Doing so
          // from the queued item keeps the destruction out of the ad's own callback.
          c.RequestAndLoadInterstitialAd();
          c.ShowingAdStatus();
          c.ResumeLevelTimer();
        },
        false);
  };
  ad.OnAdImpressionRecorded += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) { c.PrintStatus("Admob Interstitial ad recorded an impression."); },
        false);
  };
  ad.OnAdClicked += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Clicked, GAAdType::Interstitial, "Admob", "Interstitial");
          c.PrintStatus("Admob Interstitial ad recorded a click.");
        },
        false);
  };
  ad.OnAdFullScreenContentFailed += [self](ads::AdError error) {
    Post(
        self,
        [message = error.GetMessage()](GoogleAdMobController& c) {
          c.PrintStatus("Interstitial ad failed to show with error: " + message);
          // A show that failed ends like a close, or the game stays paused behind no ad.
          if (IAdHub* h = c.hub()) h->HideInterstitialLoadingPanel();
          c.RequestAndLoadInterstitialAd();
          c.ShowingAdStatus();
          c.ResumeLevelTimer();
        },
        false);
  };
  ad.OnAdPaid += [self](sdk::AdValue value) {
    Post(
        self,
        [value](GoogleAdMobController& c) {
          c.PrintStatus(PaidLine("Interstitial ad received a paid event.", value));
          c.ReportRevenue(Revenue::Interstitial, value, c.interstitialUnit_);
        },
        true);
  };
}

// Asks the hub's delay gate first: a refused call is traced but shows no toast and leaves the
// delay unspent. Past the gate the show itself is queued, and ConsumeInterstitialDelay is called
// whether or not an ad was ready.
void GoogleAdMobController::ShowInterstitialAd() {
  IAdHub* h = hub();
  if (h && !h->InterstitialDelayGateOpen()) {
    TraceCall("ShowInterstitialAd", "interstitial", Placement(AdFormat::Interstitial), "refused:delay");
    return;
  }
  Self self(this);
  // The queued part honours this answer as well as its own check, in line with the trace: if it is
  // false, an ad that finishes loading before the item runs is still not shown.
  bool ready = interstitialAd && interstitialAd->CanShowAd();
  TraceCall("ShowInterstitialAd", "interstitial", Placement(AdFormat::Interstitial),
            ready ? "shown" : "not-ready");
  ThreadDispatcher::Enqueue([self, ready] {
    GoogleAdMobController* c = self.get();
    if (!c) return;
    // The ad may have gone since the call (a reload in between): then nothing shows, and the
    // game must not wait paused for a close that never comes.
    if (ready && c->interstitialAd && c->interstitialAd->CanShowAd()) {
      GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "Admob", "Interstitial");
      c->interstitialAd->Show();
      c->MarkShowingAd();
      // Undone by the closed or failed handler in RegisterInterstitial. The not-ready path below
      // does not pause, so it has nothing to resume.
      c->PauseLevelTimer();
      return;
    }
    ToastMessage::ShowMessage(kNoAd);
    c->PrintStatus("Admob Interstitial ad is not ready yet.");
    c->MarkShowingAd();
    // Cleared after its second like a closed ad, or no app-open ad would show again.
    c->ShowingAdStatus();
    c->RequestAndLoadInterstitialAd();
  });
  if (h) h->ConsumeInterstitialDelay();
}

// ---- rewarded ----

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  PrintStatus("Requesting Admob Rewarded ad");
  std::string unit = UnitFor(AdFormat::Rewarded);
  DestroyRewardedAd();
  rewardedUnit_ = unit;
  const uint64_t load = ++rewardedLoad_;
  Self self(this);
  ads::RewardedAd::Load(
      unit, {}, [self, load](std::shared_ptr<ads::RewardedAd> ad, const ads::LoadAdError* error) {
        std::string message = error ? error->GetMessage() : std::string();
        // A null ad without an error counts as a failure too, so the code past the check can
        // dereference the ad; hasError only picks the message.
        bool failed = error != nullptr || !ad;
        bool hasError = error != nullptr;
        Post(
            self,
            [ad, load, failed, hasError, message](GoogleAdMobController& c) {
              if (failed) {
                GameAnalytics::NewAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "Admob",
                                          "Rewarded");
                c.PrintStatus(hasError ? "Admob Rewarded ad failed to load with error: " + message
                                       : "Admob Rewarded ad failed to load");
                c.ShowingAdStatus();
                return;
              }
              if (load != c.rewardedLoad_) return ad->Destroy();
              GameAnalytics::NewAdEvent(GAAdAction::Loaded, GAAdType::RewardedVideo, "Admob", "Rewarded");
              c.PrintStatus("Admob Reward ad loaded.");
              c.rewardedAd = ad;
              c.RegisterRewarded(*ad);
            },
            false);
      });
}

void GoogleAdMobController::RegisterRewarded(ads::RewardedAd& ad) {
  Self self(this);
  ad.OnAdFullScreenContentOpened += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Clicked, GAAdType::RewardedVideo, "Admob", "Rewarded");
          c.PrintStatus("Admob Reward ad opening.");
          c.MarkShowingAd();
        },
        false);
  };
  ad.OnAdFullScreenContentClosed += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          // Closing runs no reward callback. The reward comes separately through OnRewardEarned,
          // so a player who closes without earning it gets nothing, and the callback stays stored
          // until the next ShowRewardedAd replaces it.
          c.PrintStatus("Admob Reward ad closed.");
          c.RequestAndLoadRewardedAd();
          c.ShowingAdStatus();
          c.ResumeLevelTimer();
        },
        false);
  };
  ad.OnAdImpressionRecorded += [self] {
    Post(
        self, [](GoogleAdMobController& c) { c.PrintStatus("Admob Reward ad recorded an impression."); },
        false);
  };
  ad.OnAdClicked += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          GameAnalytics::NewAdEvent(GAAdAction::Clicked, GAAdType::RewardedVideo, "Admob", "Rewarded");
          c.MarkShowingAd();
        },
        false);
  };
  ad.OnAdFullScreenContentFailed += [self](ads::AdError error) {
    Post(
        self,
        [message = error.GetMessage()](GoogleAdMobController& c) {
          c.PrintStatus("Rewarded ad failed to show with error: " + message);
          // Recovers as after a close: replaces the ad, lets ShowingAd clear and restarts the
          // timer that ShowRewardedAd paused.
          c.RequestAndLoadRewardedAd();
          c.ShowingAdStatus();
          c.ResumeLevelTimer();
        },
        false);
  };
  ad.OnAdPaid += [self](sdk::AdValue value) {
    Post(
        self,
        [value](GoogleAdMobController& c) {
          c.PrintStatus("Rewarded ad paid " + value.currencyCode + " " + std::to_string(value.valueMicros) +
                        ".");
          c.ReportRevenue(Revenue::Rewarded, value, c.rewardedUnit_);
        },
        false);
  };
}

bool GoogleAdMobController::CanShowRewardedAd() {
  return rewardedAd && rewardedAd->CanShowAd();
}

// Stores the callback and shows at once instead of queueing as ShowInterstitialAd does, so it
// belongs on the main thread. With no ad ready the player sees a toast, a new load starts and the
// callback is not run.
void GoogleAdMobController::ShowRewardedAd(RewardCallback callback) {
  RewardedCallBack = std::move(callback);
  // Counts attempts, ready or not. The number travels with the reward so that OnRewardEarned can
  // tell one show from another.
  const uint64_t show = ++rewardShow_;
  bool ready = CanShowRewardedAd();
  TraceCall("ShowRewardedAd", "rewarded", Placement(AdFormat::Rewarded), ready ? "shown" : "not-ready");
  if (ready) {
    GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "Admob", "Rewarded");
    // Marked before Show and not only on the opened event, so a return to the foreground in
    // between already finds an ad in progress.
    MarkShowingAd();
    PauseLevelTimer();
    Self self(this);
    rewardedAd->Show([self, show](ads::Reward reward) {
      Post(
          self, [show, reward](GoogleAdMobController& c) { c.OnRewardEarned(show, reward); }, false);
    });
    return;
  }
  PrintStatus("Rewarded ad is not ready yet.");
  ToastMessage::ShowMessage(kNoAd);
  MarkShowingAd();
  ShowingAdStatus();
  RequestAndLoadRewardedAd();
}

void GoogleAdMobController::OnRewardEarned(uint64_t show, const ads::Reward& reward) {
  char amount[32];
  // %g drops trailing zeros: an amount of 10 prints as 10 and one half as 0.5.
  std::snprintf(amount, sizeof amount, "%g", reward.Amount);
  PrintStatus(std::string("Admob User earned Rewarded ad a reward: ") + amount + " " + reward.Type + " ");
  // At most once per show (a network may send the reward twice, or late after the close);
  // the callback is the one stored last, as a later ShowRewardedAd replaces it.
  if (show <= rewardedShowGranted_) return;
  // If show 3 is rewarded twice, the first call sets this to 3 and goes on to the callback; the
  // second finds 3 <= 3 and returns. Show 4 then passes again.
  rewardedShowGranted_ = show;
  if (!RewardedCallBack) return;
  // Taken out and cleared before the call, because the callback may itself call ShowRewardedAd and
  // store a new one, which clearing afterwards would wipe.
  RewardCallback callback = std::move(RewardedCallBack);
  RewardedCallBack = nullptr;
  callback();
}

// ---- app-open ----

bool GoogleAdMobController::IsAppOpenAdAvailable() const {
  // An ad already on screen counts as unavailable, so it is not shown twice. The expiry is
  // exclusive: at exactly appOpenExpireTime the ad is already too old.
  return !isShowingAppOpenAd && appOpenAd && appOpenAd->CanShowAd() &&
         engine::WallClock::NowSeconds() < appOpenExpireTime;
}

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
  PrintStatus("Requesting Admob App Open ad");
  DestroyAppOpenAd();
  std::string unit = UnitFor(AdFormat::AppOpen);
  appOpenUnit_ = unit;
  // The same numbering as for interstitials: an ad that answers an older request is destroyed, not
  // stored.
  const uint64_t load = ++appOpenLoad_;
  Self self(this);
  ads::AppOpenAd::Load(
      unit, {}, [self, load](std::shared_ptr<ads::AppOpenAd> ad, const ads::LoadAdError* error) {
        std::string message = error ? error->GetMessage() : std::string();
        bool hasError = error != nullptr;
        Post(
            self,
            [ad, load, hasError, message](GoogleAdMobController& c) {
              if (hasError) {
                c.PrintStatus("Admob App open ad failed to load with error: " + message);
                c.isShowingAppOpenAd = false;
                c.ShowingAd = false;
                return;
              }
              if (!ad) {
                c.PrintStatus("Admob App open ad failed to load.");
                return;
              }
              if (load != c.appOpenLoad_) return ad->Destroy();
              c.PrintStatus("Admob App Open ad loaded. Please background the app and return.");
              c.appOpenAd = ad;
              // The lifetime starts when the main thread accepts the ad, not when it was
              // requested. It follows the wall clock, so moving the device clock moves the expiry.
              c.appOpenExpireTime = engine::WallClock::NowSeconds() + APPOPEN_TIMEOUT;
              c.RegisterAppOpen(*ad);
            },
            false);
      });
}

void GoogleAdMobController::RegisterAppOpen(ads::AppOpenAd& ad) {
  Self self(this);
  ad.OnAdFullScreenContentOpened += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          c.PrintStatus("Admob App Open ad opened.");
          c.MarkShowingAd();
        },
        false);
  };
  ad.OnAdFullScreenContentClosed += [self] {
    Post(
        self,
        [](GoogleAdMobController& c) {
          c.PrintStatus("Admob App Open ad Closed.");
          c.isShowingAppOpenAd = false;
          c.RequestAndLoadAppOpenAd();
          // Cleared at once, where interstitial and rewarded ads wait out the second in
          // ShowingAdStatus.
          c.ShowingAd = false;
          c.ResumeLevelTimer();
        },
        false);
  };
  ad.OnAdImpressionRecorded += [self] {
    Post(
        self, [](GoogleAdMobController& c) { c.PrintStatus("Admob App Open ad recorded an impression."); },
        false);
  };
  ad.OnAdClicked += [self] {
    Post(
        self, [](GoogleAdMobController& c) { c.PrintStatus("App open ad recorded a click."); }, false);
  };
  ad.OnAdFullScreenContentFailed += [self](ads::AdError error) {
    Post(
        self,
        [message = error.GetMessage()](GoogleAdMobController& c) {
          c.PrintStatus("Admob App Open ad failed to present with error: " + message);
          c.isShowingAppOpenAd = false;
          // The request on the next line destroys the ad as well; by then the pointer is empty and
          // that second call returns early.
          c.DestroyAppOpenAd();
          c.RequestAndLoadAppOpenAd();
          c.ShowingAd = false;
          c.ResumeLevelTimer();  // the show paused it
        },
        true);
  };
  ad.OnAdPaid += [self](sdk::AdValue value) {
    Post(
        self,
        [value](GoogleAdMobController& c) {
          c.PrintStatus(PaidLine("App open ad received a paid event.", value));
          c.ReportRevenue(Revenue::AppOpen, value, c.appOpenUnit_);
        },
        false);
  };
}

void GoogleAdMobController::ShowAppOpenAd() {
  // Read once, before isShowingAppOpenAd changes, so the trace, the log lines and the decision
  // agree. In the trace, unavailable takes precedence over showing-ad when both hold.
  bool available = IsAppOpenAdAvailable();
  TraceCall("ShowAppOpenAd", "app-open", Placement(AdFormat::AppOpen),
            !available  ? "unavailable"
            : ShowingAd ? "showing-ad"
                        : "shown");
  if (!available || ShowingAd) {
    PrintStatus(std::string("The Varible !IsAppOpenAdAvailable value is =") + TrueFalse(!available));
    PrintStatus(std::string("The Varible ShowingAd value is =") + TrueFalse(ShowingAd));
    PrintStatus("Showing Ad Thats Why No Admob App Open Shown");
    isShowingAppOpenAd = false;
    ShowingAd = false;
    RequestAndLoadAppOpenAd();
    return;
  }
  // Set before Show, so IsAppOpenAdAvailable refuses a second show from here on, normally until
  // the closed or failed handler clears it.
  isShowingAppOpenAd = true;
  appOpenAd->Show();
  PauseLevelTimer();
}

// Offers an ad when the app returns to the foreground, provided no ad is marked as showing, a hub
// exists and its remote setting allows it. OnPause_AppOpen_AdType then chooses: Admob also needs
// All_AppOpen_Status, AdmobInter goes through ShowInterstitialAd and so through its delay gate,
// and another value shows nothing.
void GoogleAdMobController::OnAppStateChanged(ads::AppState state) {
  PrintStatus(std::string("Admob App State is ") + ads::Name(state));
  if (state != ads::AppState::Foreground) return;
  PrintStatus(std::string("Admob Status of Ad = ") + TrueFalse(ShowingAd));
  // Coming back from a full-screen ad, or from a page it opened, can raise Foreground too; this
  // keeps an app-open ad from following straight on it.
  if (ShowingAd) {
    PrintStatus("Showing Ad Thats Why Admob App Open Not Shown");
    return;
  }
  IAdHub* h = hub();
  if (!h || !h->AppOpenFromBackGroundStatus()) {
    PrintStatus("Admob App Open is Off From Remote Setting.");
    return;
  }
  AdHubView v = h->AdapterView();
  if (v.OnPause_AppOpen_AdType == "Admob") {
    PrintStatus("Showing app open");
    if (v.All_AppOpen_Status) ShowAppOpenAd();
  } else if (v.OnPause_AppOpen_AdType == "AdmobInter") {
    PrintStatus("Showing InterAd in app open");
    ShowInterstitialAd();
  }
}

// ---- ShowingAd ----

void GoogleAdMobController::ShowingAdStatus() {
  // Remembers how many ads had opened when the countdown began. Say it is 5: if another ad opens
  // within the second, the delayed call finds 6 and leaves the flag set; if it still finds 5,
  // OffAdNow clears it.
  const uint64_t openings = ShowingAdOpenings.load();
  Invoke("OffAdNow", 1.0f, [this, openings] {
    // A full-screen ad that opened since keeps the flag for itself.
    if (ShowingAdOpenings.load() == openings) OffAdNow();
  });
}

void GoogleAdMobController::OffAdNow() {
  ShowingAd = false;
}

// ---- destroy ----

void GoogleAdMobController::DestroyInterstitialAd() {
  // Returns early with no ad, so the request methods can call it unconditionally. It leaves the
  // load number alone, so a load already under way can still deliver its ad; only a newer request
  // makes that answer stale. The two methods below work the same way.
  if (!interstitialAd) return;
  interstitialAd->Destroy();
  interstitialAd.reset();
}
void GoogleAdMobController::DestroyRewardedAd() {
  if (!rewardedAd) return;
  rewardedAd->Destroy();
  rewardedAd.reset();
}
void GoogleAdMobController::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  appOpenAd.reset();
}

// ---- inspector ----

void GoogleAdMobController::AdmobInspector() {
  engine::Log::Info("Opening ad Inspector.");
  TraceCall("AdmobInspector", "", "");
  Self self(this);
  // The answer may come after the adapter is gone, hence the handle lookup. A null error means
  // success.
  ads::MobileAds::OpenAdInspector([self](const ads::AdError* error) {
    GoogleAdMobController* c = self.get();
    if (!c) return;
    if (error)
      c->PrintStatus("Ad Inspector failed to open with error: " + error->GetMessage());
    else
      c->PrintStatus("Ad Inspector opened successfully.");
  });
}

}  // namespace game
