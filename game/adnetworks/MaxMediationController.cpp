/*
 * Shows AppLovin MAX banner, MREC, interstitial, rewarded and app-open ads for the hub, and
 * reports what they earn. Start subscribes to the SDK's initialised event, which after a short
 * delay leads to CallMaxAfterDelay; that passes on consent, then subscribes and requests the other
 * formats. SDK events are posted to the main thread, where the handlers reload ads, pay rewards
 * and resume the level timer. The ShowingAd flag lives in the AdMob adapter, so full-screen shows
 * here set and clear it there. When a MAX interstitial or rewarded ad is not ready, the show can
 * be handed to AdMob if the hub's settings allow it.
 */
#include "game/adnetworks/MaxMediationController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "game/adnetworks/ConsentManager.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/AppMatricaEvents.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "sdk/analytics/Firebase.h"

namespace game {

engine::Handle<MaxMediationController> MaxMediationController::Instance;

namespace {

namespace max = sdk::max;
using Self = engine::Handle<MaxMediationController>;
using PlacementFormat = AppMatricaEvents::AdFormat;
using RevenueFormat = AppmetricaAnalytics::AdFormat;

// Any thread: hands `work` to the main thread, where it runs if the adapter still lives.
void Post(const Self& self, std::function<void(MaxMediationController&)> work, bool guarded = false) {
  ThreadDispatcher::EnqueueFor(self, std::move(work), guarded);
}

void TraceCall(const std::string& call, const char* format, const std::string& placement,
               std::string detail = {}) {
  TraceAdCall("MAX", call, format, placement, detail);
}

// The cast goes by number, so MaxPosition must keep the same numeric values as the SDK's
// AdViewPosition; reordering either one moves ads to the wrong place without a compile error.
max::AdViewPosition ToSdk(MaxPosition p) {
  return static_cast<max::AdViewPosition>(static_cast<int>(p));
}

// Revenue report M: Firebase's two impression events, Adjust, the AppMetrica placement
// event where the format has one, then AppMetrica's revenue.
struct RevenueRow {
  const char* log;
  // False for interstitial and rewarded, whose Show methods already log the placement event when
  // the ad opens; true there would log it a second time on payment. The banner and MREC Show
  // methods log none, so for them it is sent with the revenue.
  bool placementEvent;
  PlacementFormat placementFormat;
  RevenueFormat revenueFormat;
  AdFormat hubFormat;
};

void ReportRevenue(const RevenueRow& row, const max::AdInfo& info, const std::string& placement) {
  auto params = [&] {
    return std::vector<sdk::FirebaseParameter>{{"ad_platform", "AppLovin"},
                                               {"ad_source", info.networkName},
                                               {"ad_unit_name", info.adUnitIdentifier},
                                               {"ad_format", info.adFormat},
                                               {"value", info.revenue},
                                               {"currency", "USD"}};
  };
  // Both events carry the same values; params() builds a fresh vector for each call.
  sdk::FirebaseAnalytics::LogEvent("ad_impression", params());
  sdk::FirebaseAnalytics::LogEvent("paid_ad_impression", params());
  AdjustHandler::SendMaxRevEvent(info.adUnitIdentifier, info);
  // Placement is the hub's name for the format, read when the item runs on the main thread; it is
  // empty if there is no hub.
  if (row.placementEvent) AppMatricaEvents::Log_AppMatrica_Ad_Event(row.placementFormat, placement);
  AppmetricaAnalytics::ReportRevenue_Applovin(&info, row.revenueFormat, placement);
}

constexpr RevenueRow kBannerRevenue{"MAX Banner ad revenue paid", true, PlacementFormat::Max_Banner,
                                    RevenueFormat::Banner, AdFormat::Banner};
constexpr RevenueRow kInterstitialRevenue{"MAX Interstitial revenue paid", false,
                                          PlacementFormat::Max_Interstitial, RevenueFormat::Interstitial,
                                          AdFormat::Interstitial};
constexpr RevenueRow kRewardedRevenue{"MAX Rewarded ad revenue paid", false, PlacementFormat::Max_Rewarded,
                                      RevenueFormat::Rewarded, AdFormat::Rewarded};
constexpr RevenueRow kMRecRevenue{"MAX MRec ad revenue paid", true, PlacementFormat::Max_MREC,
                                  RevenueFormat::MREC, AdFormat::SquareBanner};
constexpr RevenueRow kAppOpenRevenue{"MAX AppOpen ad revenue paid", true, PlacementFormat::AppOpen,
                                     RevenueFormat::AppOpen, AdFormat::AppOpen};

// Adds the handler and keeps a matching removal in `out`, so Unsubscribe needs no list of events.
// The removal holds a reference to the event, which therefore has to outlive the adapter.
template <class... Args, class Fn>
void Subscribe(std::vector<std::function<void()>>& out, max::SdkEvent<Args...>& event, Fn fn) {
  int id = event.Add(std::move(fn));
  out.push_back([&event, id] { event.Remove(id); });
}

}  // namespace

// ---- lifecycle ----

void MaxMediationController::Awake() {
  if (!Instance) {
    Instance = this;
    return;
  }
  // A second adapter in the scene removes itself, which keeps one set of subscriptions and one set
  // of counters.
  if (Instance.get() != this) engine::Destroy(this);
}

void MaxMediationController::Start() {
  // A duplicate must not subscribe, or each SDK event would be handled twice.
  if (Instance.get() != this) return;
  AdHubView v = View();
  // The device is registered for test ads only when the hub asks for them and an advertising id is
  // known; otherwise this step is skipped without a message.
  if (v.TestAds)
    if (std::optional<std::string> id = RemoteValues::GetAdvertisingID())
      max::MaxSdk::SetTestDeviceAdvertisingIdentifiers({*id});
  Self self(this);
  // The link between InitializeSdk and the ad formats: without this handler CallMaxAfterDelay
  // would not be scheduled from here and no banner, MREC, interstitial or rewarded ad would be
  // requested.
  Subscribe(unsubscribe_, max::MaxSdkCallbacks::OnSdkInitializedEvent(), [self](max::SdkConfiguration) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX SDK Initialized");
      c.Invoke("CallMaxAfterDelay", 1.3f, [&c] { c.CallMaxAfterDelay(); });
    });
  });
  auto& appOpen = max::MaxSdkCallbacks::AppOpen();
  // The trailing `auto...` lets one handler serve both the hidden event (unit, info) and the
  // display-failed event (unit, error, info). The flag is cleared at once, outside the guarded
  // part, so it does not depend on the reload or the timer.
  auto appOpenEnded = [self](std::string, auto...) {
    Post(self, [](MaxMediationController& c) {
      if (IAdmobAdapter* admob = c.Admob()) admob->ShowingAd = false;
      ThreadDispatcher::RunGuarded([&] {
        if (!c.AppOpenAdUnitId.empty()) max::MaxSdk::LoadAppOpenAd(c.AppOpenAdUnitId);
        c.ResumeLevelTimer();
      });
    });
  };
  Subscribe(unsubscribe_, appOpen.OnAdHiddenEvent,
            [appOpenEnded](std::string unit, max::AdInfo info) { appOpenEnded(unit, info); });
  // An app-open ad that could not be shown ends as a hidden one, or the game stays paused.
  Subscribe(
      unsubscribe_, appOpen.OnAdDisplayFailedEvent,
      [appOpenEnded](std::string unit, max::ErrorInfo e, max::AdInfo info) { appOpenEnded(unit, e, info); });
  Subscribe(unsubscribe_, appOpen.OnAdRevenuePaidEvent, [self](std::string, max::AdInfo info) {
    Post(
        self,
        [info](MaxMediationController& c) {
          c.PrintStatus(kAppOpenRevenue.log);
          ReportRevenue(kAppOpenRevenue, info, c.Placement(AdFormat::AppOpen));
        },
        true);
  });
  max::MaxSdk::SetVerboseLogging(v.ShowDebugLogs);
}

void MaxMediationController::OnDestroy() {
  // Handlers are removed first, so later SDK events no longer reach this object; items already
  // queued hold only a handle to it.
  Unsubscribe();
  // The test keeps a destroyed duplicate from unregistering the adapter that is really in use.
  if (Instance.get() == this) Instance = nullptr;
}

void MaxMediationController::Unsubscribe() {
  for (auto& remove : unsubscribe_)
    remove();
  unsubscribe_.clear();
}

// ---- helpers ----

AdHubView MaxMediationController::View() const {
  IAdHub* h = hub();
  // Without a hub the callers get a default view and so fall back to its default settings, instead
  // of having to test for null.
  return h ? h->AdapterView() : AdHubView{};
}
std::string MaxMediationController::Placement(AdFormat format) const {
  IAdHub* h = hub();
  return h ? h->PlacementName(format) : std::string();
}
IAdmobAdapter* MaxMediationController::Admob() const {
  IAdHub* h = hub();
  return h ? h->AdmobAdapter() : nullptr;
}
void MaxMediationController::PrintStatus(const std::string& message) const {
  if (IAdHub* h = hub())
    h->DebugLog(message);
  else
    engine::Log::Info(message);
}
void MaxMediationController::PauseLevelTimer() {
  if (LevelTimeCalculation* t = LevelTimeCalculation::Instance.get()) t->PauseLevelTimer();
}
void MaxMediationController::ResumeLevelTimer() {
  if (LevelTimeCalculation* t = LevelTimeCalculation::Instance.get()) t->ResumeLevelTimer();
}

double MaxMediationController::RetryDelay(int attempts) {
  // Doubles the wait with each failure in a row and stops growing at the sixth: attempts 1, 2 and
  // 3 give 2, 4 and 8, while 6 and 7 both give 64. Zero or a negative count gives 1.
  return std::pow(2.0, std::min(6, std::max(attempts, 0)));
}

MaxPosition MaxMediationController::MRecPosition(int value) {
  // Takes the position as a plain number: 0 to 8 are used as they are, while -1 or 9 becomes
  // CenterLeft, so ToSdk is not given a value outside that range.
  return value >= 0 && value <= 8 ? static_cast<MaxPosition>(value) : MaxPosition::CenterLeft;
}

// ---- start-up ----

void MaxMediationController::InitializeAppLovin() {
  if (MAXSdkInitialized) {
    PrintStatus("MAX SDK Already Initialized");
    return;
  }
  TraceCall("InitializeAppLovin", "", "");
  max::MaxSdk::InitializeSdk();
  // Means that initialisation was requested, not that it finished; completion arrives as the event
  // subscribed to in Start. A second call stops at the test above.
  MAXSdkInitialized = true;
}

void MaxMediationController::CallMaxAfterDelay() {
  // The initialised event could schedule this more than once. A second pass would subscribe every
  // format again, so one failed load would count as two attempts and start two reloads.
  if (formatsSetUp_) return;
  formatsSetUp_ = true;
  ConsentManager::GatherConsent();
  // What the player granted inside the consent region; outside it consent is not required.
  bool consent = ConsentManager::isEurArea() ? ConsentManager::isPersonalized() : true;
  // Has to come before the Initialize calls below, since they send the first ad requests and those
  // should already go out under the player's choice.
  max::MaxSdk::SetHasUserConsent(consent);
  // Each of these four subscribes its handlers before it creates or loads its ad, so that a quick
  // answer from the SDK is not missed.
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeMRecAds();
  InitializeRewardedAds();
}

// ---- banner ----

void MaxMediationController::InitializeBannerAds() {
  Self self(this);
  auto& e = max::MaxSdkCallbacks::Banner();
  Subscribe(unsubscribe_, e.OnAdLoadedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX Banner ad loaded");
      c.BannerLoaded = true;
    });
  });
  Subscribe(unsubscribe_, e.OnAdLoadFailedEvent, [self](std::string, max::ErrorInfo error) {
    Post(self, [code = error.Code](MaxMediationController& c) {
      c.PrintStatus(std::string("MAX Banner ad failed to load with error code: ") + max::Name(code));
      // The flag follows the latest load result, so a failed refresh sets it back to false even
      // after an earlier banner had loaded.
      c.BannerLoaded = false;
    });
  });
  Subscribe(unsubscribe_, e.OnAdClickedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) { c.PrintStatus("MAX Banner ad clicked"); });
  });
  Subscribe(unsubscribe_, e.OnAdRevenuePaidEvent, [self](std::string, max::AdInfo info) {
    Post(
        self,
        [info](MaxMediationController& c) {
          c.PrintStatus(kBannerRevenue.log);
          ReportRevenue(kBannerRevenue, info, c.Placement(AdFormat::Banner));
        },
        true);
  });
  // BottomCenter is only the starting place; Show_MAX_Banner moves the banner to the requested
  // position before showing it.
  max::MaxSdk::CreateBanner(BannerAdUnitId, max::AdViewPosition::BottomCenter);
}

void MaxMediationController::Show_MAX_Banner(MaxPosition position) {
  TraceCall("Show_MAX_Banner", "banner", Placement(AdFormat::Banner), Name(position));
  max::MaxSdk::UpdateBannerPosition(BannerAdUnitId, ToSdk(position));
  // Only the two centred positions at the top and bottom edge use the adaptive banner; every other
  // position uses the fixed one.
  bool adaptive = position == MaxPosition::BottomCenter || position == MaxPosition::TopCenter;
  if (adaptive)
    max::MaxSdk::SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "true");
  else if (adaptiveSet_)
    max::MaxSdk::SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
  // Remembers that "true" was sent at least once and never goes back. A first show at CenterLeft
  // sends no parameter at all; TopCenter followed by CenterLeft sends "true" and then "false".
  adaptiveSet_ = adaptiveSet_ || adaptive;
  isBannerShowing = true;
  max::MaxSdk::ShowBanner(BannerAdUnitId);
}

void MaxMediationController::Hide_MAX_Banner() {
  // The call is traced even when there is nothing to hide, with "not-showing" as its detail; the
  // SDK is called only for a banner that was shown.
  TraceCall("Hide_MAX_Banner", "banner", "", isBannerShowing ? "hidden" : "not-showing");
  if (!isBannerShowing) return;
  isBannerShowing = false;
  max::MaxSdk::HideBanner(BannerAdUnitId);
}

// ---- MREC ----

void MaxMediationController::InitializeMRecAds() {
  Self self(this);
  auto& e = max::MaxSdkCallbacks::MRec();
  Subscribe(unsubscribe_, e.OnAdLoadedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) { c.PrintStatus("MAX MRec ad loaded"); });
  });
  Subscribe(unsubscribe_, e.OnAdLoadFailedEvent, [self](std::string, max::ErrorInfo error) {
    Post(self, [code = error.Code](MaxMediationController& c) {
      c.PrintStatus(std::string("MAX MRec ad failed to load with error code: ") + max::Name(code));
    });
  });
  Subscribe(unsubscribe_, e.OnAdClickedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) { c.PrintStatus("MAX MRec ad clicked"); });
  });
  Subscribe(unsubscribe_, e.OnAdRevenuePaidEvent, [self](std::string, max::AdInfo info) {
    Post(
        self,
        [info](MaxMediationController& c) {
          c.PrintStatus(kMRecRevenue.log);
          ReportRevenue(kMRecRevenue, info, c.Placement(AdFormat::SquareBanner));
        },
        true);
  });
  // The configured number goes through MRecPosition first, so an out-of-range setting still
  // creates the ad, at CenterLeft.
  max::MaxSdk::CreateMRec(MRecAdUnitId, ToSdk(MRecPosition(MREC_Banner_Pos)));
}

void MaxMediationController::ShowMaxSqaureBanner(MaxPosition position) {
  TraceCall("ShowMaxSqaureBanner", "square-banner", Placement(AdFormat::SquareBanner), Name(position));
  max::MaxSdk::UpdateMRecPosition(MRecAdUnitId, ToSdk(position));
  max::MaxSdk::ShowMRec(MRecAdUnitId);
}

void MaxMediationController::HideMaxSqaureBanner() {
  TraceCall("HideMaxSqaureBanner", "square-banner", "");
  // Unlike the banner, the MREC has no showing flag here, so the hide is passed to the SDK on
  // every call.
  max::MaxSdk::HideMRec(MRecAdUnitId);
}

// ---- interstitial ----

void MaxMediationController::InitializeInterstitialAds() {
  Self self(this);
  auto& e = max::MaxSdkCallbacks::Interstitial();
  Subscribe(unsubscribe_, e.OnAdLoadedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX Interstitial loaded");
      // A successful load ends the run of failures, so the next failure waits 2 again rather than
      // continuing from the old count.
      c.interstitialRetryAttempt = 0;
    });
  });
  Subscribe(unsubscribe_, e.OnAdLoadFailedEvent, [self](std::string, max::ErrorInfo error) {
    Post(self, [code = error.Code](MaxMediationController& c) {
      // Counted before the delay is worked out, so the first failure gives attempt 1 and a wait of
      // 2. The delayed load either succeeds or comes back here, which keeps the retries going.
      ++c.interstitialRetryAttempt;
      double delay = RetryDelay(c.interstitialRetryAttempt);
      c.PrintStatus(std::string("MAX Interstitial failed to load with error code: ") + max::Name(code));
      c.Invoke("LoadInterstitial", static_cast<float>(delay), [&c] { c.LoadInterstitial(); });
    });
  });
  Subscribe(unsubscribe_, e.OnAdDisplayFailedEvent, [self](std::string, max::ErrorInfo error, max::AdInfo) {
    Post(
        self,
        [code = error.Code](MaxMediationController& c) {
          c.PrintStatus(std::string("MAX Interstitial failed to display with error code: ") +
                        max::Name(code));
          c.OnInterstitialEnded();
        },
        true);
  });
  Subscribe(unsubscribe_, e.OnAdHiddenEvent, [self](std::string, max::AdInfo) {
    Post(
        self,
        [](MaxMediationController& c) {
          c.PrintStatus("MAX Interstitial dismissed");
          c.OnInterstitialEnded();
        },
        true);
  });
  Subscribe(unsubscribe_, e.OnAdRevenuePaidEvent, [self](std::string, max::AdInfo info) {
    Post(
        self,
        [info](MaxMediationController& c) {
          c.PrintStatus(kInterstitialRevenue.log);
          // The loading panel is hidden here as well as in OnInterstitialEnded, so it goes away on
          // whichever event comes first.
          if (IAdHub* h = c.hub()) h->HideInterstitialLoadingPanel();
          ReportRevenue(kInterstitialRevenue, info, c.Placement(AdFormat::Interstitial));
        },
        true);
  });
  LoadInterstitial();
}

// Closed or failed to display: either way the ad is over.
void MaxMediationController::OnInterstitialEnded() {
  if (IAdHub* h = hub()) h->HideInterstitialLoadingPanel();
  // ShowingAdStatus clears the flag after a delay instead of at once, which leaves it set for the
  // moment the player returns to the game and keeps an app-open ad from following straight after
  // this one.
  if (IAdmobAdapter* admob = Admob()) admob->ShowingAdStatus();
  LoadInterstitial();
  ResumeLevelTimer();
}

void MaxMediationController::LoadInterstitial() {
  max::MaxSdk::LoadInterstitial(InterstitialAdUnitId);
}

void MaxMediationController::ShowInterstitial() {
  IAdHub* h = hub();
  std::string placement = Placement(AdFormat::Interstitial);
  // A refused call returns without consuming the delay, so asking too early does not push the next
  // interstitial further away. Without a hub there is no gate and the show goes ahead.
  if (h && !h->InterstitialDelayGateOpen()) {
    TraceCall("ShowInterstitial", "interstitial", placement, "refused:delay");
    return;
  }
  IAdmobAdapter* admob = Admob();
  if (max::MaxSdk::IsInterstitialReady(InterstitialAdUnitId)) {
    TraceCall("ShowInterstitial", "interstitial", placement, "shown");
    // Set before the SDK opens the ad, so that a pause and resume caused by the ad itself already
    // finds the flag and OnApplicationPause shows nothing on top.
    if (admob) admob->MarkShowingAd();
    max::MaxSdk::ShowInterstitial(InterstitialAdUnitId);
    AppMatricaEvents::Log_AppMatrica_Ad_Event(PlacementFormat::Max_Interstitial, placement);
    PauseLevelTimer();
  } else if (View().Show_Intersitial_FailOver_Ads && admob) {
    TraceCall("ShowInterstitial", "interstitial", placement, "fail-over");
    PrintStatus("MAX Interstitial Ad not ready. Showing Fail Over Ad");
    // AdMob passes the same delay gate and consumes it itself.
    admob->ShowInterstitialAd();
    return;
  } else {
    TraceCall("ShowInterstitial", "interstitial", placement, "not-ready");
  }
  // Reached after a show and also after "not-ready", so a miss without fail-over uses up the delay
  // just as a shown ad does. The refused and fail-over paths have returned before this.
  if (h) h->ConsumeInterstitialDelay();
}

// ---- rewarded ----

void MaxMediationController::InitializeRewardedAds() {
  Self self(this);
  auto& e = max::MaxSdkCallbacks::Rewarded();
  Subscribe(unsubscribe_, e.OnAdLoadedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX Rewarded ad loaded");
      c.rewardedRetryAttempt = 0;
    });
  });
  Subscribe(unsubscribe_, e.OnAdLoadFailedEvent, [self](std::string, max::ErrorInfo error) {
    Post(self, [code = error.Code](MaxMediationController& c) {
      ++c.rewardedRetryAttempt;
      double delay = RetryDelay(c.rewardedRetryAttempt);
      c.PrintStatus(std::string("MAX Rewarded ad failed to load with error code: ") + max::Name(code));
      c.Invoke("LoadRewardedAd", static_cast<float>(delay), [&c] { c.LoadRewardedAd(); });
    });
  });
  Subscribe(unsubscribe_, e.OnAdDisplayFailedEvent, [self](std::string, max::ErrorInfo error, max::AdInfo) {
    Post(
        self,
        [code = error.Code](MaxMediationController& c) {
          c.PrintStatus(std::string("MAX Rewarded ad failed to display with error code: ") + max::Name(code));
          // A failed display answers its show too, which keeps this count in step with
          // rewardedShows_. If show 1 fails and show 2 is displayed, the count reaches 2 and the
          // reward finds callback 2; without this step it would find callback 1.
          ++c.rewardedAnswered_;
          c.OnRewardedShowEnded();
        },
        true);
  });
  Subscribe(unsubscribe_, e.OnAdDisplayedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX Rewarded ad displayed");
      ++c.rewardedAnswered_;
    });
  });
  Subscribe(unsubscribe_, e.OnAdClickedEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) { c.PrintStatus("MAX Rewarded ad clicked"); });
  });
  Subscribe(unsubscribe_, e.OnAdHiddenEvent, [self](std::string, max::AdInfo) {
    Post(self, [](MaxMediationController& c) {
      c.PrintStatus("MAX Rewarded ad dismissed");
      // Dismissal leaves the counters and callbacks alone, so a reward event that arrives after
      // the ad has closed still finds its callback.
      c.OnRewardedShowEnded();
    });
  });
  Subscribe(unsubscribe_, e.OnAdReceivedRewardEvent, [self](std::string, max::Reward, max::AdInfo) {
    Post(self, [](MaxMediationController& c) { c.OnRewardReceived(); });
  });
  Subscribe(unsubscribe_, e.OnAdRevenuePaidEvent, [self](std::string, max::AdInfo info) {
    Post(self, [info](MaxMediationController& c) {
      c.PrintStatus(kRewardedRevenue.log);
      ReportRevenue(kRewardedRevenue, info, c.Placement(AdFormat::Rewarded));
    });
  });
  LoadRewardedAd();
}

void MaxMediationController::OnRewardedShowEnded() {
  if (IAdmobAdapter* admob = Admob()) admob->ShowingAdStatus();
  LoadRewardedAd();
  ResumeLevelTimer();
}

void MaxMediationController::OnRewardReceived() {
  PrintStatus("MAX Rewarded ad received reward");
  // rewardedAnswered_ is the number of the latest show that was displayed or failed, and so the
  // one a reward belongs to. If show 2 has been started but not yet displayed, the count is still
  // 1 and a late reward for show 1 pays callback 1.
  auto it = showCallbacks_.find(rewardedAnswered_);
  if (it == showCallbacks_.end()) return;  // granted already, or no show of ours
  RewardCallback callback = std::move(it->second);
  // Removes this entry together with older ones left by shows that earned nothing. It happens
  // before the callback runs, so a repeated reward event finds no entry and pays nothing.
  showCallbacks_.erase(showCallbacks_.begin(), std::next(it));
  // Cleared only when no newer show has started, since otherwise the field holds that show's
  // callback. It comes before the call below because the callback may itself start a new show and
  // fill the field again.
  if (rewardedAnswered_ == rewardedShows_) RewardedCallBack = nullptr;
  if (callback) callback();
}

void MaxMediationController::LoadRewardedAd() {
  max::MaxSdk::LoadRewardedAd(RewardedAdUnitId);
}

bool MaxMediationController::CanShowRewardedAd() {
  return max::MaxSdk::IsRewardedAdReady(RewardedAdUnitId);
}

void MaxMediationController::ShowRewardedAd(RewardCallback callback) {
  // Storing the callback here does not yet make it payable: OnRewardReceived looks only in
  // showCallbacks_, which is filled further down once an ad is ready.
  RewardedCallBack = std::move(callback);
  std::string placement = Placement(AdFormat::Rewarded);
  IAdmobAdapter* admob = Admob();
  if (!CanShowRewardedAd()) {
    if (View().Show_Rewarded_FailOver_Ads) {
      TraceCall("ShowRewardedAd", "rewarded", placement, "fail-over");
      // The callback goes to AdMob, which pays it once; none stays here for a MAX reward.
      RewardCallback handed = std::move(RewardedCallBack);
      // A move need not leave its source empty, so the field is cleared explicitly.
      RewardedCallBack = nullptr;
      if (admob) {
        // Set now and not inside the queued item, so an app resume in between does not open an
        // app-open ad ahead of the AdMob video.
        admob->MarkShowingAd();
        Self self(this);
        // The AdMob show runs as a later dispatcher item, and both adapters are looked up again
        // then. If either is gone by that time, the callback is dropped without being paid.
        ThreadDispatcher::Enqueue([self, handed = std::move(handed)]() mutable {
          MaxMediationController* c = self.get();
          if (!c) return;
          if (IAdmobAdapter* a = c->Admob()) a->ShowRewardedAd(std::move(handed));
        });
      }
      PrintStatus("MAX Rewarded Ad not ready. Showing Rewarded Fail Over");
    } else {
      TraceCall("ShowRewardedAd", "rewarded", placement, "not-ready");
    }
    // Runs with and without fail-over, so a failed request to show also asks for a new MAX ad for
    // next time.
    LoadRewardedAd();
    return;
  }
  TraceCall("ShowRewardedAd", "rewarded", placement, "shown");
  if (admob) admob->MarkShowingAd();
  // The entry must exist before the SDK is called, because the reward event is matched by this
  // number. With the counter at 0, the first show is stored under 1, the number its displayed
  // event brings rewardedAnswered_ to.
  showCallbacks_[++rewardedShows_] = RewardedCallBack;
  max::MaxSdk::ShowRewardedAd(RewardedAdUnitId);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(PlacementFormat::Max_Rewarded, placement);
  PauseLevelTimer();
}

// ---- app-open ----

void MaxMediationController::Show_MAX_AppOpenAd() {
  TraceCall("Show_MAX_AppOpenAd", "app-open", Placement(AdFormat::AppOpen),
            AppOpenAdUnitId.empty() ? "no-unit" : "");
  if (AppOpenAdUnitId.empty()) return;
  Self self(this);
  // Readiness is checked when the item runs, not when the method is called, so the answer is
  // current at the moment of showing.
  ThreadDispatcher::Enqueue([self] {
    MaxMediationController* c = self.get();
    if (!c) return;
    c->PrintStatus("Calling MAX App Open");
    IAdmobAdapter* admob = c->Admob();
    if (max::MaxSdk::IsAppOpenAdReady(c->AppOpenAdUnitId)) {
      if (admob) admob->MarkShowingAd();
      max::MaxSdk::ShowAppOpenAd(c->AppOpenAdUnitId);
      AppMatricaEvents::Log_AppMatrica_Ad_Event(PlacementFormat::AppOpen, c->Placement(AdFormat::AppOpen));
      c->PauseLevelTimer();
    } else {
      // Nothing will open, so the flag is cleared for the next full-screen ad; the load prepares
      // an ad for a later return, and this one is not shown when it arrives.
      if (admob) admob->ShowingAd = false;
      max::MaxSdk::LoadAppOpenAd(c->AppOpenAdUnitId);
    }
  });
}

void MaxMediationController::OnApplicationPause(bool paused) {
  // Only the return to the foreground counts; going to the background does nothing here.
  if (paused || Instance.get() != this) return;
  AdHubView v = View();
  IAdmobAdapter* admob = Admob();
  // Goes on only if the hub has chosen "MAX" for ads on return, has them switched on, and no
  // full-screen ad holds the flag. Without an AdMob adapter there is no flag to read and the show
  // is not held back.
  if (v.OnPause_AppOpen_AdType != "MAX" || !v.OnPause_AppOpen_AdStatus || (admob && admob->ShowingAd)) return;
  // Show_MAX_AppOpenAd tests the unit as well, but tested here the missing unit is written to the
  // log and no ad call is traced.
  if (AppOpenAdUnitId.empty()) {
    PrintStatus("MAX AppOpen Ad Unit is Null");
    return;
  }
  Show_MAX_AppOpenAd();
}

// ---- debug ----

void MaxMediationController::Show_Max_Debugger() {
  // Traced with an empty format and placement, as in InitializeAppLovin, because the call concerns
  // no single ad.
  TraceCall("Show_Max_Debugger", "", "");
  max::MaxSdk::ShowMediationDebugger();
}

}  // namespace game
