// The long-lived object that talks to the AppLovin MAX SDK: starts it, gathers the stored
// consent and tells the SDK what the player granted, keeps a banner, an MREC, an interstitial
// and a rewarded ad ready, retries failed loads with back-off (2^min(6, n) s), falls over to
// AdMob when an interstitial or rewarded ad is not ready, shows the MAX app-open ad when the
// player returns, and reports every paid impression to Firebase, Adjust and AppMetrica.
//
// Threads: the public operations are main-thread only. The SDK raises every event on its own
// thread; each handler here only copies the event's values into a ThreadDispatcher item, so
// every row of work (logs, flags, the reward, the level timer, retries, revenue) runs on the
// main thread, in the order the SDK raised the events.
//
// What the game can rely on:
// - a reward callback runs at most once, on the main thread, for the show that earned it (a
//   late reward of an earlier show never pays a newer show's callback);
// - a full-screen ad that fails to display counts as closed (timer resumed, ShowingAd
//   cleared after its second, the loading panel hidden, a new ad loading);
// - the SDK is told the consent the player gave in the consent region, and granted outside it.
//
// Every operation the hub calls is recorded in the trace as an "ad" record (network "MAX").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/ads/AdAdapters.h"
#include "sdk/ads/MaxSdk.h"

namespace game {

class MaxMediationController : public IMaxAdapter {
 public:
  static engine::Handle<MaxMediationController> Instance;

  // The SDK key (a setting; the SDK reads it from its own configuration).
  std::string MaxSdkKey;
  // Where the MREC is created; a value outside 0..8 gives CenterLeft.
  int MREC_Banner_Pos = static_cast<int>(MaxPosition::CenterLeft);
  RewardCallback RewardedCallBack;
  bool isBannerShowing = false;
  int interstitialRetryAttempt = 0, rewardedRetryAttempt = 0;
  bool MAXSdkInitialized = false;

  // ---- what the hub calls (IMaxAdapter) ----
  void InitializeAppLovin() override;
  void Show_MAX_Banner(MaxPosition position) override;
  void Hide_MAX_Banner() override;
  void ShowMaxSqaureBanner(MaxPosition position) override;
  void HideMaxSqaureBanner() override;
  void ShowInterstitial() override;
  void ShowRewardedAd(RewardCallback callback) override;
  void Show_MAX_AppOpenAd() override;
  bool CanShowRewardedAd() override;
  void Show_Max_Debugger() override;

  // ---- the adapter's own steps ----
  // 1.3 s after the SDK reports itself initialised: consent, then the four formats.
  void CallMaxAfterDelay();
  void LoadInterstitial();
  void LoadRewardedAd();
  // The back-off delay, in seconds, after the given count of consecutive failed loads.
  static double RetryDelay(int attempts);
  // The MREC position for an editor value (outside 0..8: CenterLeft).
  static MaxPosition MRecPosition(int value);
  void PrintStatus(const std::string& message) const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeMRecAds();
  void InitializeRewardedAds();
  void OnRewardReceived();
  void OnRewardedShowEnded();
  void OnInterstitialEnded();
  IAdmobAdapter* Admob() const;
  AdHubView View() const;
  std::string Placement(AdFormat format) const;
  void PauseLevelTimer();
  void ResumeLevelTimer();
  void Unsubscribe();

  // Ids of the SDK subscriptions, removed when the adapter goes (the SDK's events are static).
  std::vector<std::function<void()>> unsubscribe_;
  bool formatsSetUp_ = false;
  bool adaptiveSet_ = false;  // the banner was given "adaptive_banner" once
  // Rewarded shows handed to MAX, and those the SDK has answered (displayed or failed), in
  // order: a reward belongs to the latest answered show, and pays its callback once.
  uint64_t rewardedShows_ = 0, rewardedAnswered_ = 0;
  std::map<uint64_t, RewardCallback> showCallbacks_;
};

}  // namespace game
