// Ad network adapters that only record: every call the hub makes goes into the trace
// (kind "ad"). Interstitials pass the hub's delay gate and consume it as a network adapter
// does; a rewarded video grants its reward on the main thread only when the simulated
// player watched it. Everything is read from the bound hub at the call. The binary wires these until the
// network adapters exist, and tests use them to see what the hub asked for.
#pragma once

#include <string>
#include <vector>

#include "game/ads/AdAdapters.h"

namespace game {

struct RecordedAdCall {
  std::string network, call, format, placement, detail;
};

class RecordingAdmobAdapter : public IAdmobAdapter {
 public:
  bool initialized = false;
  std::vector<RecordedAdCall> calls;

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

 private:
  void Record(std::string call, std::string format, std::string placement, std::string detail = {});
};

class RecordingMaxAdapter : public IMaxAdapter {
 public:
  bool initialized = false;
  std::vector<RecordedAdCall> calls;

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

 private:
  void Record(std::string call, std::string format, std::string placement, std::string detail = {});
};

}  // namespace game
