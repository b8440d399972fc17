// The one long-lived object that talks to the AdMob SDK: loads and shows the banner, the
// square banner (a medium rectangle), interstitial, rewarded and app-open ads; turns every SDK
// event into log lines, GameAnalytics ad events and revenue reports; pauses the level timer
// around full-screen ads; shows the app-open ad when the player comes back; and keeps the
// ShowingAd flag both networks use so an app-open ad never covers another ad.
//
// Threads: the public operations are main-thread only. The SDK raises its events on its own
// thread; every handler registered here only copies what it was given (a handle to this
// object, the generation it belongs to, the event's values) into a ThreadDispatcher item, and
// all the work (logs, analytics, the reward, reloads, the level timer, the loaded ad itself)
// happens on the main thread in that item. What the hub decides is read from it at the call.
//
// Every operation the hub (or the MAX adapter) calls is recorded in the trace as an "ad"
// record, with what became of a show in its detail (shown, not-ready, refused:delay, ...).
//
// What the game can rely on:
// - a reward callback runs at most once per show, on the main thread, only when the SDK says
//   the video was watched (its reward-earned event; a paid event reports revenue only);
// - a clear of ShowingAd scheduled before a newer full-screen ad opened leaves it set;
// - an event of a banner view that was destroyed or replaced is dropped;
// - a full-screen ad that fails to show counts as closed (timer resumed, flag cleared after
//   its second, loading panel hidden, a new ad loading).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ads/AdAdapters.h"
#include "sdk/ads/GoogleMobileAds.h"

namespace game {

class GoogleAdMobController : public IAdmobAdapter {
 public:
  // The registered adapter (the first to wake).
  static engine::Handle<GoogleAdMobController> Instance;

  // How long a loaded app-open ad may be shown, in seconds of the local wall clock.
  static constexpr int64_t APPOPEN_TIMEOUT = 4 * 60 * 60;
  // Wall-clock seconds (engine::WallClock) until which the loaded app-open ad may be shown.
  int64_t appOpenExpireTime = 0;

  std::shared_ptr<sdk::admob::AppOpenAd> appOpenAd;
  std::unique_ptr<sdk::admob::BannerView> bannerView, SquarebannerView;
  std::shared_ptr<sdk::admob::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::admob::RewardedAd> rewardedAd;
  bool isShowingAppOpenAd = false;
  // The caller's reward for the rewarded ad being shown.
  RewardCallback RewardedCallBack;
  // The SDK initialisation has been started (once per run).
  bool SdkInitialized = false;

  // ---- what the hub and the MAX adapter call (IAdmobAdapter) ----
  void InitializeAdmob() override;
  void RequestBannerAd(AdmobBannerSize size, AdmobPosition position) override;
  void DestroyBannerAd() override;
  void RequestSquareBannerAd(AdmobPosition position) override;
  void DestroySquareBannerAd() override;
  void ShowInterstitialAd() override;
  void ShowRewardedAd(RewardCallback callback) override;
  void ShowAppOpenAd() override;
  bool CanShowRewardedAd() override;
  void ShowingAdStatus() override;
  void AdmobInspector() override;

  // ---- the adapter's own steps ----
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadRewardedAd();
  void RequestAndLoadAppOpenAd();
  // No app-open ad on screen, one loaded that the SDK can show, and not expired.
  bool IsAppOpenAdAvailable() const;
  // The platform's foreground/background notification (main thread).
  void OnAppStateChanged(sdk::admob::AppState state);
  void DestroyInterstitialAd();
  void DestroyRewardedAd();
  void DestroyAppOpenAd();
  void OffAdNow();
  // Every log line of the adapter goes through the hub's debug log.
  void PrintStatus(const std::string& message) const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Revenue { Banner, SquareBanner, Interstitial, Rewarded, AppOpen };
  AdHubView View() const;
  std::string UnitFor(AdFormat format) const;
  std::string Placement(AdFormat format) const;
  void RegisterBanner(sdk::admob::BannerView& view, uint64_t generation, bool square);
  void RegisterInterstitial(sdk::admob::InterstitialAd& ad);
  void RegisterRewarded(sdk::admob::RewardedAd& ad);
  void RegisterAppOpen(sdk::admob::AppOpenAd& ad);
  void OnBannerLoaded(uint64_t generation);
  void OnRewardEarned(uint64_t show, const sdk::admob::Reward& reward);
  void ReportRevenue(Revenue format, const sdk::AdValue& value, const std::string& unitUsed);
  void PauseLevelTimer();
  void ResumeLevelTimer();
  // The banner view of a generation, or null once it was destroyed or replaced.
  sdk::admob::BannerView* BannerOf(uint64_t generation, bool square) const;

  uint64_t bannerGeneration_ = 0, squareGeneration_ = 0;
  uint64_t interstitialLoad_ = 0, rewardedLoad_ = 0, appOpenLoad_ = 0;
  uint64_t rewardShow_ = 0;           // shows started
  uint64_t rewardedShowGranted_ = 0;  // the latest show that granted its reward
  AdmobPosition bannerPosition_ = AdmobPosition::Top;
  // The units the current ads were requested with (test or real).
  std::string bannerUnit_, squareUnit_, interstitialUnit_, rewardedUnit_, appOpenUnit_;
  int appStateSubscription_ = 0;
};

}  // namespace game
