// What the hub and the placement dispatcher may ask of the two ad networks, and what the
// network adapters may ask of the hub. The adapters are components implementing
// IAdmobAdapter and IMaxAdapter; the hub holds them as its AdmobManager and MAXManager and
// binds itself to them when it registers.
//
// Threads: every call in this file is main-thread only, except the two flags marked
// "any thread". An adapter reads what it needs from the hub (IAdHub) on the main thread,
// at the call, and hands an SDK thread copies of it; what runs on an SDK thread touches
// neither the hub nor the engine and comes back through ThreadDispatcher::Enqueue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"

namespace game {

// The trace's "ad" record of a call made on a network (an adapter's, or a recording
// stand-in's): which network, the call, its format and placement, and any detail.
void TraceAdCall(const std::string& network, const std::string& call, const std::string& format,
                 const std::string& placement, const std::string& detail = {});

// The networks' own position codes.
enum class AdmobPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
enum class MaxPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};
// AdMob banner sizes: the standard 320x50 banner, the smart banner, and the full-width
// landscape anchored adaptive banner.
enum class AdmobBannerSize { Banner = 0, SmartBanner = 1, AdaptiveLandscape = 2 };

const char* Name(AdmobPosition p);
const char* Name(MaxPosition p);
const char* Name(AdmobBannerSize s);

using RewardCallback = std::function<void()>;

enum class AdFormat { AppOpen, Banner, SquareBanner, Interstitial, Rewarded };

class IAdmobAdapter;
class IMaxAdapter;

// The hub's settings an adapter acts on, copied at the call.
struct AdHubView {
  bool TestAds = false;
  bool ShowDebugLogs = false;
  bool All_AppOpen_Status = true;
  bool Show_Intersitial_FailOver_Ads = true;
  bool Show_Rewarded_FailOver_Ads = true;
  // The last AdMob banner request was for a collapsible banner.
  bool Collapsible_Banner = false;
  bool Collapsible_Banner_AfterLevels = false;
  int Collapsible_Banner_Level = 0;
  int User_Current_Level = 0;
  // DelayAds_Work.DelayTimer: interstitials are paced by the delay-ads timer.
  bool DelayTimer = false;
  // AppOpen.OnPause_AppOpen: the app-open ad on the return to the foreground.
  bool OnPause_AppOpen_AdStatus = false;
  std::string OnPause_AppOpen_AdType;
};

// What the adapters may ask of the hub. Main thread only.
class IAdHub {
 public:
  virtual AdHubView AdapterView() const = 0;
  // The placement name of the latest request of the format, which the adapters report with
  // that format's impressions and revenue.
  virtual std::string PlacementName(AdFormat format) const = 0;
  // The adapters' side of the delay-ads timer, for every interstitial they are asked to
  // show: whether the show may go on (the timer is open, or a direct interstitial is
  // pending) ...
  virtual bool InterstitialDelayGateOpen() const = 0;
  // ... and, after a request the adapter handled, the consumption that restarts the wait
  // (only when the timer was open) and clears the pending direct interstitial.
  virtual void ConsumeInterstitialDelay() = 0;
  // The hub's diagnostic log (written only while it shows debug logs).
  virtual void DebugLog(const std::string& message) const = 0;
  // Whether the foreground app-open ad is on (reported to analytics when it is).
  virtual bool AppOpenFromBackGroundStatus() = 0;
  // The other network, for fail-over and the shared ShowingAd flag; null when absent.
  virtual IAdmobAdapter* AdmobAdapter() const = 0;
  virtual IMaxAdapter* MaxAdapter() const = 0;
  // Hides the interstitial loading panel, when the scene has one.
  virtual void HideInterstitialLoadingPanel() = 0;

 protected:
  ~IAdHub() = default;
};

// What both adapters share: the hub they were bound to.
class IAdNetworkAdapter : public engine::Component {
 public:
  // Called by the hub when it registers; `owner` is the hub's component, so the binding
  // reads null once the hub is gone.
  void BindHub(IAdHub* hub, engine::Component* owner) {
    hub_ = hub;
    hubOwner_ = owner;
  }
  // The bound hub, or null (no hub yet, or it is gone).
  IAdHub* hub() const { return hubOwner_ ? hub_ : nullptr; }

 private:
  IAdHub* hub_ = nullptr;
  engine::Handle<engine::Component> hubOwner_;
};

class IAdmobAdapter : public IAdNetworkAdapter {
 public:
  // Unit ids, written by the hub from the configuration; their starting values are settings.
  std::string Admob_Banner_Id, Admob_SquareBanner_Id, Admob_Interstitial_Id, Admob_Rewarded_Id,
      Admob_AppOpen_Id;

  // Starts the SDK once; a second call only logs that it already runs.
  virtual void InitializeAdmob() = 0;
  virtual void RequestBannerAd(AdmobBannerSize size, AdmobPosition position) = 0;
  virtual void DestroyBannerAd() = 0;
  virtual void RequestSquareBannerAd(AdmobPosition position) = 0;
  virtual void DestroySquareBannerAd() = 0;
  virtual void ShowInterstitialAd() = 0;
  // The callback runs at most once, on the main thread, when the reward is granted.
  virtual void ShowRewardedAd(RewardCallback callback) = 0;
  virtual void ShowAppOpenAd() = 0;
  // A rewarded ad is loaded and the SDK says it can be shown.
  virtual bool CanShowRewardedAd() = 0;
  // Clears ShowingAd 1 s of game time later; a second call while one waits adds a second.
  virtual void ShowingAdStatus() = 0;
  // Debug control: opens the SDK's ad inspector.
  virtual void AdmobInspector() = 0;

  // Any thread. A full-screen ad of either network is showing or has just closed: no
  // app-open ad may cover it. Both adapters read and write it.
  std::atomic<bool> ShowingAd{false};
  // Any thread. Sets ShowingAd for a full-screen ad that opens or is asked for, and counts it,
  // so a clear ShowingAdStatus scheduled before it leaves the flag to the newer ad. Both
  // networks set the flag through this.
  void MarkShowingAd() {
    ShowingAdOpenings.fetch_add(1);
    ShowingAd = true;
  }
  std::atomic<uint64_t> ShowingAdOpenings{0};
};

class IMaxAdapter : public IAdNetworkAdapter {
 public:
  std::string BannerAdUnitId, InterstitialAdUnitId, RewardedAdUnitId, MRecAdUnitId, AppOpenAdUnitId;
  // Any thread (the SDK sets it from its banner callbacks). The last banner load succeeded.
  std::atomic<bool> BannerLoaded{false};

  virtual void InitializeAppLovin() = 0;
  virtual void Show_MAX_Banner(MaxPosition position) = 0;
  virtual void Hide_MAX_Banner() = 0;
  virtual void ShowMaxSqaureBanner(MaxPosition position) = 0;
  virtual void HideMaxSqaureBanner() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardedAd(RewardCallback callback) = 0;
  virtual void Show_MAX_AppOpenAd() = 0;
  // The SDK reports a rewarded ad ready.
  virtual bool CanShowRewardedAd() = 0;
  // Debug control: opens the SDK's mediation debugger.
  virtual void Show_Max_Debugger() = 0;
};

}  // namespace game
