// The ad placement operations and the five format dispatchers, carried by the ad hub
// (RemoteValues derives from this). A screen asks for a placement by its operation; the
// operation reads its record from the configuration and hands it to its format's
// dispatcher, which applies the gates, picks the network, maps sizes and positions and
// calls the adapter. The operations' records and placement names are tables (AdPlacements.cpp);
// each operation is one line over its row. Every request leaves one trace record of kind "placement" saying
// what became of it: `refused:<gate>`, `delayed`, `superseded` or `network:<Admob|MAX>`. Everything here runs
// on the main thread; a refused request does nothing towards the player.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "game/ads/AdAdapters.h"

namespace game {

class RemoteValues;
// One row of a placement table: operation, record, placement name (AdPlacements.cpp).
struct AppOpenRow;
struct BannerRow;
struct SquareBannerRow;
struct InterstitialRow;
struct RewardedRow;

// The formats as the trace names them (the same words as the adapters' "ad" records).
namespace adformat {
inline constexpr const char* kAppOpen = "app-open";
inline constexpr const char* kBanner = "banner";
inline constexpr const char* kSquareBanner = "square-banner";
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kRewarded = "rewarded";
}  // namespace adformat

// An operation a script (or a debugging tool) can call by name.
struct PlacementOperation {
  enum class Takes { kNothing, kPlacementName, kCallback, kCallbackAndName };
  const char* op;
  const char* format;
  // The fixed placement name, or for operations that take one the suffix put after the
  // caller's name ("_DC_Rewarded"); empty where the operation leaves the name as it was.
  const char* placement;
  Takes takes;
  std::function<void(RemoteValues& hub, const std::string& placementName, RewardCallback callback)> call;
};

// Where a position string leads on each network and kind of banner.
struct PositionMapping {
  std::string_view name;  // empty for the row of every other string
  AdmobPosition admobBanner, admobBannerCollapsibleAfterLevels, admobSquareBanner;
  MaxPosition maxBanner, maxSquareBanner;
};
struct BannerSizeMapping {
  std::string_view name;  // empty for the row of every other string
  AdmobBannerSize size;
  bool collapsible;
};

class AdPlacements {
 public:
  // ---- placement operations: each reads its record and hands it to its format's dispatcher ----
  // app-open
  void OnPause_AppOpen_Ad();
  void RateUs_AppOpen_Ad();
  void MoreGames_AppOpen_Ad();
  void CrossPromo_AppOpen_Ad();
  void PrivacyPolicy_AppOpen_Ad();
  // banners
  void Show_PrivacyPolicy_Banner_Ad();
  void Show_MainMenuScreen_Banner_Ad();
  void Show_VehicleSelection_Banner_Ad();
  void Show_ModeSelection_Banner_Ad();
  void Show_LevelSelection_Banner_Ad();
  void Show_IAPScreen_Banner_Ad();
  void Show_GamePlay_Banner_Ad();
  void Show_GameComplete_Banner_Ad();
  void Show_GameFail_Banner_Ad();
  void Show_GameTimeUp_Banner_Ad();
  void Show_PauseMenu_Banner_Ad();
  void Show_AdBreak_Banner_Ad();
  void Show_Admob_Banner_Top();
  void Show_MAX_Banner_Top();
  // square banners
  void Show_ExitPanel_SquareBanner_Ad();
  void Show_LoadingScreen_SquareBanner_Ad();
  void Show_Gameplay_SquareBanner_Ad();
  void Show_AdBreakPanel_SquareBanner_Ad();
  void Show_ModeSelection_SquareBanner_Ad();
  void Show_PauseMenu_SquareBanner_Ad();
  void Show_GameOver_SquareBanner_Ad();
  void Show_SettingPanel_SquareBanner_Ad();
  void Show_DirectControlled_SquareBanner_Ad();
  // interstitials (the restart ones run on rewarded records, without a level gate)
  void MainMenuPlay_Interstitial_Ad();
  void PauseButton_Interstitial_Ad();
  void PauseHome_Interstitial_Ad();
  void GameOverStart_Interstitial_Ad();
  void GameOverHome_Interstitial_Ad();
  void GarageSelection_Interstitial_Ad();
  void ModeSelection_Interstitial_Ad();
  void LevelSelection_Interstitial_Ad();
  void EnvironmentSelection_Interstitial_Ad();
  void CharacterSelection_Interstitial_Ad();
  void Back_LevelToMode_Interstitial_Ad();
  void Back_ModeToGarage_Interstitial_Ad();
  void Back_GarageToMainMenu_Interstitial_Ad();
  void ExitButton_Interstitial_Ad();
  void GameOverNext_Interstitial_Ad();
  void GameOverNextToGarage_Interstitial_Ad();
  void GameFailedRestart_Interstitial_Ad();
  void PauseRestart_Interstitial_Ad();
  // rewarded videos; each takes the caller's reward callback
  void ModeSelection3x_Rewarded_Ad(RewardCallback callback);
  void DailyReward2x_Rewarded_Ad(RewardCallback callback);
  void ShopPanelFreeCoins_Rewarded_Ad(RewardCallback callback);
  void UnlockMission_Rewarded_Ad(RewardCallback callback);
  void FuelGameplay_Rewarded_Ad(RewardCallback callback);
  void TimeGameplay_Rewarded_Ad(RewardCallback callback);
  void HealthGameplay_Rewarded_Ad(RewardCallback callback);
  void FreeCoinsVehicleSelection_Rewarded_Ad(RewardCallback callback);
  void TryCarVideo_Rewarded_Ad(RewardCallback callback);
  void UnlockTrialCar_Rewarded_Ad(RewardCallback callback);
  void SkipMissionGameFailed_Rewarded_Ad(RewardCallback callback);
  void MissionComplete2xReward_Rewarded_Ad(RewardCallback callback);
  void SkipMissionGamePlay_Rewarded_Ad(RewardCallback callback);
  void Revive_Rewarded_Ad(RewardCallback callback);
  void UnlockVehicle_Rewarded_Ad(RewardCallback callback);
  // Placement name placementName + "_DC_Interstitial".
  void DirectControlled_Interstitial_Ad(const std::string& placementName);
  // The ordinary request; when a dispatcher gate refused it, a show at once on the
  // record's network instead (past the master switch and the timer gates, not past the
  // adapters' delay gate). One tap, one ad.
  void GameCompleteRestart_Interstitial_Ad();
  // Tests only All_Rewarded_Status, never the record's AdStatus; placement name
  // placementName + "_DC_Rewarded" ("Vehicle_Selection_WatchVideo _Unlock_Truck" keeps its space).
  void DirectControlled_Rewarded_Ad(RewardCallback callback, const std::string& placementName);
  // The ad break's own interstitial; afterwards the ad-break cycle always starts over.
  void ShowAdBreakInterstitial_Ad();

  // ---- format dispatchers (normally reached through the operations above) ----
  void Call_AppOpen_Ad(bool AdStatus, const std::string& AdType, const std::string& PlacementName);
  void Call_Banner_Ad(const std::string& AdType, const std::string& AdSize, const std::string& BannerPosition,
                      const std::string& PlacementName);
  void Call_Square_Banner_Ad(const std::string& AdType, const std::string& SquareBannerPosition,
                             const std::string& PlacementName);
  void Call_Interstitial_Ad(bool AdStatus, const std::string& Adtype, const std::string& PlacementName,
                            bool AdByLevel, int AdByLevelNumber);
  // The callback runs at most once, when the network grants the reward; a refused request drops it.
  void Call_Rewarded_Ad(const std::string& Adtype, RewardCallback callback, const std::string& PlacementName);

  // ---- other operations ----
  // Both networks' banners: AdMob's first, then MAX's. Safe to call with nothing shown.
  void Hide_All_Banner_Ad();
  void Hide_All_SquareBanner_Ad();
  void Hide_Admob_Banner();
  void Hide_MAX_Banner();
  // An AdMob app-open ad without a record; the placement name stays as it was.
  void ShowAppOpenAd();
  // Whether an app-open ad may come on the return to the foreground (reported when it may).
  bool AppOpenFromBackGroundStatus();
  // A direct interstitial passes the adapters' delay gate; it comes TimeAfterShowAd seconds of
  // game time later. The name argument is not used: these report fixed names.
  void Show_Admob_Direct_Interstitial(const std::string& PlacementName);
  void Show_Max_Direct_Interstitial(const std::string& PlacementName);
  void ShowDirectAdmob_AdNow();
  void ShowDirectMax_AdNow();
  // A rewarded video straight from one network, no gates; the reward is TestRewardedCallBack.
  void TestRewardedCallMAX();
  void TestRewardedCallAdmob();
  // Adds 10 coins to the player's earnings.
  void TestRewardedCallBack();

  // ---- tables ----
  // Every operation callable by name, in table order.
  static std::span<const PlacementOperation> Operations();
  static const PlacementOperation* FindOperation(std::string_view op);
  // The row for a position string (exact match, case included), else the row of every other string.
  static const PositionMapping& MapPosition(std::string_view position);
  static const BannerSizeMapping& Admob_BannerSize(std::string_view AdSize);

 protected:
  AdPlacements() = default;
  ~AdPlacements() = default;

 private:
  struct Request {
    const char* op;
    const char* format;
    std::string placement;
  };
  // An interstitial waiting for its show.
  struct WaitingShow {
    uint64_t id;
    engine::RoutineHandle routine;
    const char* op;
    std::string placement;
  };

  RemoteValues& hub();
  static std::vector<PlacementOperation> BuildOperations();
  // The family runners behind the operations above (rows: AdPlacements.cpp).
  void RunAppOpen(const AppOpenRow& row);
  void RunBanner(const BannerRow& row);
  void RunSquareBanner(const SquareBannerRow& row);
  void RunInterstitial(const InterstitialRow& row);
  void RunRewarded(const RewardedRow& row, RewardCallback callback);
  void RequestAppOpen(const Request& request, bool AdStatus, const std::string& AdType);
  void RequestBanner(const Request& request, const std::string& AdType, std::string AdSize,
                     const std::string& BannerPosition);
  void RequestSquareBanner(const Request& request, const std::string& AdType,
                           const std::string& SquareBannerPosition);
  // True when the request passed every gate and its delayed show is on its way.
  bool RequestInterstitial(const Request& request, bool AdStatus, const std::string& Adtype, bool AdByLevel,
                           int AdByLevelNumber);
  void RequestRewarded(const Request& request, const std::string& Adtype, RewardCallback callback);
  // Maps the size and position of an AdMob banner into the hub's fields and asks AdMob for it.
  void RequestAdmobBanner(const Request& request, const std::string& AdSize,
                          const std::string& BannerPosition, bool failover);
  // Asks a network for an interstitial now; records the outcome under `request`.
  void ShowInterstitialNow(const Request& request, bool admob, const char* show = nullptr);
  void SwitchInterstitialLoadingPanel(bool on);
  void StartDelayedInterstitial(const Request& request);
  engine::Routine DelayedInterstitialShow(uint64_t id, float seconds);
  void EndDelayedInterstitial(uint64_t id);

  std::vector<WaitingShow> waitingShows_;
  uint64_t nextShowId_ = 0;
};

}  // namespace game
