// The ad and analytics hub: owns the ad configuration record, fetches it at start-up,
// copies its switches and ids to where they are used, paces interstitials with its two
// timers, and carries the game's placement and analytics operations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/ads/AdAdapters.h"
#include "game/ads/AdPlacements.h"
#include "game/ads/RemoteValuesLoad.h"
#include "game/analytics/HubAnalytics.h"

namespace game {

// The rating prompt: the rate-us controller derives from it and registers itself as the
// hub's RateUsController while it lives (the handle reads null once it is gone).
class RateUsPrompt : public engine::Component {
 public:
  virtual void RateUs() = 0;
};

// Main thread only, fields and operations alike (adapters reach it through IAdHub).
class RemoteValues : public engine::Component, public AdPlacements, public HubAnalytics, public IAdHub {
 public:
  static engine::Handle<RemoteValues> Instance;

  // ---- fields, in the hub's declaration order ----
  static constexpr const char* Ad_Package_Version = "V-22.0";
  engine::Handle<IMaxAdapter> MAXManager;
  engine::Handle<IAdmobAdapter> AdmobManager;
  bool TestAds = false;
  bool ShowDebugLogs = false;
  bool CheckInternet = false;
  bool Direct_Interstitial_Call = false;
  float TimeAfterShowAd = 0;
  bool IsCoreGameplayLoop = false;
  bool Menu_To_Gameplay_Loop = false;
  int User_Current_Level = 0;
  bool All_AppOpen_Status = true, All_Banners_Status = true, All_SquareBanners_Status = true,
       All_Intersitial_Status = true, All_Rewarded_Status = true;
  bool Is_FreeMode = false;
  bool FireBase_Quorl_Ad_Timer = false;
  bool Show_Banner_FailOver_Ads = true, Show_Intersitial_FailOver_Ads = true,
       Show_Rewarded_FailOver_Ads = true;
  RemoteValuesLoad LoadRemoteValues;
  std::string Intersitital_Adtype;
  std::string AppOpen_PlacementName, Banner_PlacementName, SquareBanner_PlacementName,
      Intersitital_PlacementName, Rewarded_PlacementName;
  bool Collapsible_Banner = false;
  bool ShowIntersititalPanel = true;
  // The last configuration the service delivered (the whole document).
  std::string CashedConfig;
  AdmobBannerSize Banner_adSize = AdmobBannerSize::Banner;
  AdmobPosition Admob_Banner_adPosition = AdmobPosition::Top;
  MaxPosition Max_Banner_Position = MaxPosition::TopLeft;
  AdmobPosition Admob_SquareBanner_adPosition = AdmobPosition::Top;
  MaxPosition Max_SquareBanner_Position = MaxPosition::TopLeft;
  float timeToCompleteDelayAdTimer = 0;
  bool ShowAdNow = true;
  float currentTimeDelayAdTimer = 0;
  bool timerStartedDelayAdTimer = false;
  float timeToComplete_InitialAdTimer = 0;
  bool Initial_GearUp_Complete = false;
  float currentTimeInitialAdTimer = 0;
  bool timerStartedInitialAdTimer = false;

  // Subscribers receive the raw configuration on every applied fetch.
  std::vector<std::function<void(const std::string& config)>> OnRemoteConfigUpdated;

  // ---- configuration ----
  // The service's fetch-completed handler; the response itself is not inspected.
  void ApplyRemoteConfig();
  void GetServerPlacementInfoResponse();
  void AssignAdIds();
  // Starts a new fetch; a completed one runs ApplyRemoteConfig again (if the wake
  // sequence subscribed to the service).
  void GetConfigAgain();
  // Opens the rating prompt when the configuration's level interval says so.
  void RateUs(int Current_Level_Num);
  // Whether RateUs would open the prompt at this level.
  bool RateUsDue(int Current_Level_Num) const;
  // Writes to the engine log only while ShowDebugLogs is on.
  void DebugLog(const std::string& message) const override;

  // The device's advertising id, or empty when it cannot be read (the MAX adapter then
  // skips registering a test device).
  static std::optional<std::string> GetAdvertisingID();
  // Our platform's stand-in for the phone's current activity: the engine that runs the game.
  static engine::Engine* GetAndroidContext();

  // The rating controller registers itself here while it lives.
  static engine::Handle<RateUsPrompt> RateUsController;

  // ---- pacing timers (game time) ----
  void StartDelayAdTimer();
  void ResetDelayAdTimer();
  void StartInitialAdAdTimer();
  void ResetInitialAdAdTimer();

  // ---- free-mode ad break ----
  // Lifts the interstitial level gate (Is_FreeMode) and, when the ad break is on and RAM
  // allows, starts the registered ad-break panel's count.
  void Start_FreeMode_RandomAdBreak();
  void Stop_FreeMode_RandomAdBreak();

  // ---- what the adapters ask of the hub (IAdHub) ----
  AdHubView AdapterView() const override;
  std::string PlacementName(AdFormat format) const override;
  bool InterstitialDelayGateOpen() const override;
  void ConsumeInterstitialDelay() override;
  bool AppOpenFromBackGroundStatus() override { return AdPlacements::AppOpenFromBackGroundStatus(); }
  IAdmobAdapter* AdmobAdapter() const override { return AdmobManager.get(); }
  IMaxAdapter* MaxAdapter() const override { return MAXManager.get(); }
  void HideInterstitialLoadingPanel() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine WakeSequence();
  int fetchSubscription_ = 0;
};

}  // namespace game
