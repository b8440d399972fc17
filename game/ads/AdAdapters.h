// What the hub and the placement dispatcher may ask of the two ad networks. The network
// adapters are components implementing these; the hub holds them as its MAXManager and
// AdmobManager.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace game {

// The networks' own position codes.
enum class AdmobPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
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

class IAdmobAdapter : public engine::Component {
 public:
  // Unit ids, written by the hub from the configuration; their starting values are settings.
  std::string Admob_Banner_Id, Admob_SquareBanner_Id, Admob_Interstitial_Id, Admob_Rewarded_Id, Admob_AppOpen_Id;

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
};

class IMaxAdapter : public engine::Component {
 public:
  std::string BannerAdUnitId, InterstitialAdUnitId, RewardedAdUnitId, MRecAdUnitId, AppOpenAdUnitId;
  // The last banner load succeeded.
  bool BannerLoaded = false;

  virtual void InitializeAppLovin() = 0;
  virtual void Show_MAX_Banner(MaxPosition position) = 0;
  virtual void Hide_MAX_Banner() = 0;
  virtual void ShowMaxSqaureBanner(MaxPosition position) = 0;
  virtual void HideMaxSqaureBanner() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardedAd(RewardCallback callback) = 0;
  virtual void Show_MAX_AppOpenAd() = 0;
};

}  // namespace game
