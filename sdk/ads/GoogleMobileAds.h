// Stand-in for the Google Mobile Ads (AdMob) SDK: initialisation, banner and medium-rectangle
// views, interstitial, rewarded and app-open ads, their events, the app-state notifier and the
// ad inspector. Shaped like the real plugin's calls; it serves simulated ads.
//
// Threads, as in the real SDK with its events raised off the main thread: every ad event, load
// callback, reward callback and the initialisation completion runs on the SDK's own worker
// thread. Each is due at a time of the engine's unscaled clock; in the frame's delivery step the
// main thread hands it to the worker and waits until it has run there, so what the handler
// enqueues for the main thread is in place at the same point of the same frame in every run.
// A handler must not wait for the main thread. The app-state notification and the ad
// inspector's close run on the main thread. Every call below is main-thread only, except the
// event subscriptions (any thread) and the ad objects' read-only accessors marked "any thread".
//
// Settings (content/settings.json):
//   "AdmobTestBannerId", "AdmobTestInterstitialId", "AdmobTestRewardedId", "AdmobTestAppOpenId"
//       the network's public test units;
//   "AdmobSimulation": {
//     "InitializeSeconds", "BannerRefreshSeconds" (0: no refresh), "InterstitialCloseAfterSeconds"
//     (when the close button of an interstitial appears), "RewardedSeconds" (the video's length),
//     "CloseEarlySeconds" (when the simulated player closes an ad early),
//     "Default": a unit record, "Units": { "<unit id>": a unit record over the default }
//   }
//   with the unit record { "FillRate" 0..1, "LatencySeconds", "RevenueMicros" per impression,
//   "Currency", "LoadErrorCode" (the load error when there is no fill; -1: the callback gets
//   neither an ad nor an error), "ShowErrorCode", "PaidEvents" (test units send none),
//   "CollapsibleFillRate" (how often a collapsible request is served a collapsible banner) }.
//
// What the player does with a full-screen ad: in a window played by a person, the person
// answers the overlay (sdk/ads/AdOverlay.h); in scripted, autoplayed and headless runs the
// simulated player does (sdk/ads/SimulatedPlayer.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/analytics/AdValues.h"

namespace sdk::admob {

// A thread-safe list of handlers, as the SDK's C# events are: subscribing twice calls twice.
template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  // Any thread. Returns an id for Remove.
  int Add(Handler fn) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  int operator+=(Handler fn) { return Add(std::move(fn)); }
  // Any thread. Removing an unknown id does nothing.
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  // Calls every handler with the arguments, outside the lock (a handler may subscribe).
  void Raise(const Args&... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy)
      if (h.second) h.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

// The SDK's error codes. Load: 0 internal, 1 invalid request, 2 network, 3 no fill.
// Full-screen content: 0 internal, 1 already shown, 2 not ready, 3 app not in the foreground.
struct AdError {
  int code = 0;
  std::string domain = "com.google.android.gms.ads";
  std::string message;
  int GetCode() const { return code; }
  const std::string& GetMessage() const { return message; }
};
struct LoadAdError : AdError {};
const char* LoadErrorText(int code);
const char* FullScreenErrorText(int code);

struct AdRequest {
  // Network extras ("collapsible": "top" or "bottom").
  std::map<std::string, std::string> Extras;
};

struct RequestConfiguration {
  std::vector<std::string> TestDeviceIds;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

// The SDK's seven position codes.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// Sizes in density-independent pixels; full width stretches over the screen's width.
struct AdSize {
  enum class Kind { Standard, SmartBanner, AnchoredAdaptive };
  int width = 320, height = 50;
  Kind kind = Kind::Standard;
  bool fullWidth() const { return kind != Kind::Standard; }
  static AdSize Banner() { return {320, 50, Kind::Standard}; }
  static AdSize MediumRectangle() { return {300, 250, Kind::Standard}; }
  // Landscape phones get the 32 dp smart banner.
  static AdSize SmartBanner() { return {-1, 32, Kind::SmartBanner}; }
  static AdSize FullWidthLandscapeAnchoredAdaptive() { return {-1, 50, Kind::AnchoredAdaptive}; }
};

enum class AdFormatKind { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
const char* Name(AdFormatKind format);

enum class AppState { Background, Foreground };
const char* Name(AppState state);

struct InitializationStatus {
  // Adapter name -> ready; the stand-in has only itself.
  std::map<std::string, bool> adapterStatus;
};

class MobileAds {
 public:
  // Starts the SDK; `onComplete` runs on the SDK's thread after "InitializeSeconds". Calling it
  // again starts nothing new and answers again.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  // When false (as the game asks), events are raised on the SDK's thread. The stand-in always
  // raises them there; the setting is recorded for the inspector.
  static void RaiseAdEventsOnUnityMainThread(bool onMainThread);
  // Opens the inspector overlay; `onClosed` runs on the main thread when it closes, with the
  // error when it could not open (the SDK is not initialised) or null.
  static void OpenAdInspector(std::function<void(const AdError*)> onClosed);
  // Closes the inspector (its close button does the same).
  static void CloseAdInspector();
  static bool AdInspectorOpen();
};

// The application going to the background and returning, as the SDK reports it (main thread).
class AppStateEventNotifier {
 public:
  static SdkEvent<AppState>& AppStateChanged();
};

// The events of a banner view; they live as long as the SDK may raise them.
struct BannerEvents {
  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdValue> OnAdPaid;
};
// The events of a full-screen ad.
struct FullScreenEvents {
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<AdValue> OnAdPaid;
};

namespace detail {
struct BannerState;
struct FullScreenState;
BannerEvents& EventsOf(BannerState& state);
FullScreenEvents& EventsOf(FullScreenState& state);
}  // namespace detail

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Loads (and on success shows) a banner; it refreshes itself while it lives.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the view. A load already under way still answers (as the real SDK may); nothing
  // else is raised for the view after this.
  void Destroy();
  // Main thread. The banner served by the last load is a collapsible one.
  bool IsCollapsible() const;
  // Any thread.
  const std::string& GetAdUnitID() const;
  AdSize GetAdSize() const;
  AdPosition GetPosition() const;

  // The SDK's side of the view (for the overlay and the inspector).
  const std::shared_ptr<detail::BannerState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::BannerState> state_;

 public:
  // Subscribe before LoadAd; the SDK raises them on its thread.
  SdkEvent<>& OnBannerAdLoaded;
  SdkEvent<LoadAdError>& OnBannerAdLoadFailed;
  SdkEvent<>& OnAdImpressionRecorded;
  SdkEvent<>& OnAdClicked;
  SdkEvent<>& OnAdFullScreenContentOpened;
  SdkEvent<>& OnAdFullScreenContentClosed;
  SdkEvent<AdValue>& OnAdPaid;
};

// What the full-screen formats share.
class FullScreenAd {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // Main thread. Loaded, not shown yet, not destroyed.
  bool CanShowAd() const;
  void Destroy();
  // Any thread.
  const std::string& GetAdUnitID() const;
  AdFormatKind format() const;

  const std::shared_ptr<detail::FullScreenState>& state() const { return state_; }

 protected:
  FullScreenAd(std::string adUnitId, AdFormatKind format);
  void ShowFullScreen(std::function<void(Reward)> onReward);

 private:
  std::shared_ptr<detail::FullScreenState> state_;

 public:
  // Subscribe before Show; the SDK raises them on its thread.
  SdkEvent<>& OnAdFullScreenContentOpened;
  SdkEvent<>& OnAdFullScreenContentClosed;
  SdkEvent<AdError>& OnAdFullScreenContentFailed;
  SdkEvent<>& OnAdImpressionRecorded;
  SdkEvent<>& OnAdClicked;
  SdkEvent<AdValue>& OnAdPaid;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;
  // The callback runs on the SDK's thread after the unit's latency.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();
  explicit InterstitialAd(std::string adUnitId)
      : FullScreenAd(std::move(adUnitId), AdFormatKind::Interstitial) {}
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const LoadAdError* error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  // `userRewardEarned` runs on the SDK's thread when the video has been watched.
  void Show(std::function<void(Reward)> userRewardEarned);
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormatKind::Rewarded) {}
};

class AppOpenAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();
  explicit AppOpenAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), AdFormatKind::AppOpen) {}
};

// ---- what the overlay, the inspector and tests read of the SDK (main thread) ----

// The full-screen ad on screen, if any.
struct ShowingFullScreen {
  AdFormatKind format = AdFormatKind::Interstitial;
  std::string unitId;
  double shownAt = 0;  // unscaled seconds
  double length = 0;   // s: the video's length (rewarded) or when close appears (others)
  bool rewardEarned = false;
  bool answeredByPlayer = false;  // the simulated player, not a person, answers it
};
// One banner on screen.
struct ShowingBanner {
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool collapsible = false;
  uint64_t id = 0;
};
// One line of the inspector: a unit the game asked for and how it fares.
struct UnitReport {
  std::string unitId;
  AdFormatKind format = AdFormatKind::Banner;
  std::string loadState;  // "loading", "loaded", "failed", "shown", "destroyed"
  std::string lastError;
  double fillRate = 1;
  double latencySeconds = 0;
  int64_t revenueMicros = 0;
  int loads = 0, fills = 0, impressions = 0;
};

struct AdmobSimulator {
  static const ShowingFullScreen* fullScreen();
  static std::vector<ShowingBanner> banners();
  static std::vector<UnitReport> units();
  // The person's answers in the window (the overlay's buttons call these).
  static void CloseFullScreen();
  static void ClickFullScreen();
  static void ClickBanner(uint64_t bannerId);
  // How many events the SDK raised on its thread so far, for tests.
  static uint64_t eventsRaised();
  // Sends the app to the background and back as the platform would (what the script's
  // `app background|foreground` does).
  static void SetAppState(AppState state);
};

}  // namespace sdk::admob
