// The ad placement operations and the five format dispatchers, carried by the ad hub
// (RemoteValues derives from this). A screen asks for a placement by its operation; the
// operation reads its record from the configuration and hands it to its format's
// dispatcher, which applies the gates, picks the network, maps sizes and positions and
// calls the adapter. Every request leaves one trace record of kind "placement" saying what
// became of it: `refused:<gate>`, `delayed`, `superseded` or `network:<Admob|MAX>`.
// Everything here runs on the main thread; a refused request does nothing towards the player.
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

// ---- the placement tables -----------------------------------------------------------
//
// One line per operation: X(operation, record, placement name). `record` is an expression
// of the configuration `r` (a RemoteValuesLoad) giving the placement's record; it is only
// evaluated in AdPlacements.cpp, where the helpers it names live. Adding a placement is one
// line here: it declares the operation, defines it and makes it callable from scripts.

#define FUELRUN_APPOPEN_OPERATIONS(X)                                                      \
  X(OnPause_AppOpen_Ad, r.AppOpen.OnPause_AppOpen, "OnPause_AppOpen_Ad")                   \
  X(RateUs_AppOpen_Ad, r.AppOpen.RateUs_AppOpen, "RateUs_AppOpen_Ad")                      \
  X(MoreGames_AppOpen_Ad, r.AppOpen.MoreGames_AppOpen, "MoreGames_AppOpen_Ad")             \
  X(CrossPromo_AppOpen_Ad, r.AppOpen.CrossPromo_AppOpen, "CrossPromo_AppOpen_Ad")          \
  X(PrivacyPolicy_AppOpen_Ad, r.AppOpen.PrivacyPolicy_AppOpen, "PrivacyPolicy_AppOpen_Ad")

#define FUELRUN_BANNER_OPERATIONS(X)                                                          \
  X(Show_PrivacyPolicy_Banner_Ad, r.Banner.PrivacyPolicy_Banner, "PrivacyPolicy_Banner")       \
  X(Show_MainMenuScreen_Banner_Ad, r.Banner.MainMenuScreen_Banner, "MainMenuScreen_Banner")    \
  X(Show_VehicleSelection_Banner_Ad, r.Banner.VehicleSelection_Banner, "VehicleSelection_Banner") \
  X(Show_ModeSelection_Banner_Ad, r.Banner.ModeSelection_Banner, "ModeSelection_Banner")       \
  X(Show_LevelSelection_Banner_Ad, r.Banner.LevelSelection_Banner, "LevelSelection_Banner")    \
  X(Show_IAPScreen_Banner_Ad, r.Banner.IAPScreen_Banner, "IAPScreen_Banner")                   \
  X(Show_GamePlay_Banner_Ad, r.Banner.GamePlay_Banner, "GamePlay_Banner")                      \
  X(Show_GameComplete_Banner_Ad, r.Banner.GameComplete_Banner, "GameComplete_Banner")          \
  X(Show_GameFail_Banner_Ad, r.Banner.GameFail_Banner, "GameFail_Banner")                      \
  X(Show_GameTimeUp_Banner_Ad, r.Banner.GameTimeUp_Banner, "GameTimeUp_Banner")                \
  X(Show_PauseMenu_Banner_Ad, r.Banner.PauseMenu_Banner, "PauseMenu_Banner")                   \
  X(Show_AdBreak_Banner_Ad, AdBreakBannerRecord(r), "AdBreak_Banner")                          \
  X(Show_Admob_Banner_Top, DirectBannerRecord("Admob"), "Direct_Banner")                       \
  X(Show_MAX_Banner_Top, DirectBannerRecord("MAX"), "Direct_Banner")

#define FUELRUN_SQUAREBANNER_OPERATIONS(X)                                                                  \
  X(Show_ExitPanel_SquareBanner_Ad, r.SquareBanner.ExitPanel_SquareBanner, "ExitPanel_SquareBanner")         \
  X(Show_LoadingScreen_SquareBanner_Ad, r.SquareBanner.LoadingScreen_SquareBanner, "LoadingScreen_SquareBanner") \
  X(Show_Gameplay_SquareBanner_Ad, r.SquareBanner.Gameplay_SquareBanner, "Gameplay_SquareBanner")            \
  X(Show_AdBreakPanel_SquareBanner_Ad, AdBreakSquareBannerRecord(r), "AdBreakPanel_SquareBanner")            \
  X(Show_ModeSelection_SquareBanner_Ad, r.SquareBanner.ModeSelection_SquareBanner, "ModeSelection_SquareBanner") \
  X(Show_PauseMenu_SquareBanner_Ad, r.SquareBanner.PausePanel_SquareBanner, "PausePanel_SquareBanner")       \
  X(Show_GameOver_SquareBanner_Ad, r.SquareBanner.GameOver_SquareBanner, "GameOver_SquareBanner")            \
  X(Show_SettingPanel_SquareBanner_Ad, r.SquareBanner.SettingPanel_SquareBanner, "SettingPanel_SquareBanner") \
  X(Show_DirectControlled_SquareBanner_Ad, r.SquareBanner.DirectControlled_SquareBanner,                      \
    "DirectControlled_SquareBanner")

// The restart placements are interstitials driven by rewarded records, without a level gate.
#define FUELRUN_INTERSTITIAL_OPERATIONS(X)                                                                     \
  X(MainMenuPlay_Interstitial_Ad, r.Interstitial.MainMenuPlay_Interstitial, "MainMenuPlay_Interstitial")        \
  X(PauseButton_Interstitial_Ad, r.Interstitial.PauseButton_Interstitial, "PauseButton_Interstitial")           \
  X(PauseHome_Interstitial_Ad, r.Interstitial.PauseHome_Interstitial, "PauseHome_Interstitial")                 \
  X(GameOverStart_Interstitial_Ad, r.Interstitial.GameOverScreen_Interstitial, "GameOverScreen_Interstitial")   \
  X(GameOverHome_Interstitial_Ad, r.Interstitial.GameOverHome_Interstitial, "GameOverHome_Interstitial")        \
  X(GarageSelection_Interstitial_Ad, r.Interstitial.GarageSelection_Interstitial, "GarageSelection_Interstitial") \
  X(ModeSelection_Interstitial_Ad, r.Interstitial.ModeSelection_Interstitial, "ModeSelection_Interstitial")     \
  X(LevelSelection_Interstitial_Ad, r.Interstitial.LevelSelection_Interstitial, "LevelSelection_Interstitial")  \
  X(EnvironmentSelection_Interstitial_Ad, r.Interstitial.EnvironmentSelection_Interstitial,                     \
    "EnvironmentSelection_Interstitial")                                                                       \
  X(CharacterSelection_Interstitial_Ad, r.Interstitial.CharacterSelection_Interstitial,                         \
    "CharacterSelection_Interstitial")                                                                         \
  X(Back_LevelToMode_Interstitial_Ad, r.Interstitial.Back_LevelToMode_Interstitial, "Back_LevelToMode_Interstitial") \
  X(Back_ModeToGarage_Interstitial_Ad, r.Interstitial.Back_ModeToGarage_Interstitial,                           \
    "Back_ModeToGarage_Interstitial")                                                                          \
  X(Back_GarageToMainMenu_Interstitial_Ad, r.Interstitial.Back_GarageToMainMenu_Interstitial,                   \
    "Back_GarageToMainMenu_Interstitial")                                                                      \
  X(ExitButton_Interstitial_Ad, r.Interstitial.ExitButton_Interstitial, "ExitButton_Interstitial")              \
  X(GameOverNext_Interstitial_Ad, r.Interstitial.GameOverNext_Interstitial, "GameOverNext_Interstitial")        \
  X(GameOverNextToGarage_Interstitial_Ad, r.Interstitial.GameOverNextToGarage_Interstitial,                     \
    "GameOverNextToGarage_Interstitial")                                                                       \
  X(GameFailedRestart_Interstitial_Ad, RestartRecord(r.Rewarded.GameFailedRestart_Rewarded), "GameFailRestart_Inter") \
  X(PauseRestart_Interstitial_Ad, RestartRecord(r.Rewarded.PauseRestart_Rewarded), "PauseRestart_Inter")

// Each takes the caller's reward callback.
#define FUELRUN_REWARDED_OPERATIONS(X)                                                                           \
  X(ModeSelection3x_Rewarded_Ad, r.Rewarded.ModeSelection3x_Rewarded, "ModeSelection3x_Rewarded")                 \
  X(DailyReward2x_Rewarded_Ad, r.Rewarded.DailyReward2x_Rewarded, "DailyReward2x_Rewarded")                       \
  X(ShopPanelFreeCoins_Rewarded_Ad, r.Rewarded.ShopPanelFreeCoins_Rewarded, "ShopPanelFreeCoins_Rewarded")        \
  X(UnlockMission_Rewarded_Ad, r.Rewarded.UnlockMission_Rewarded, "UnlockMission_Rewarded")                       \
  X(FuelGameplay_Rewarded_Ad, r.Rewarded.FuelGameplay_Rewarded, "FuelGameplay_Rewarded")                          \
  X(TimeGameplay_Rewarded_Ad, r.Rewarded.TimeGameplay_Rewarded, "TimeGameplay_Rewarded")                          \
  X(HealthGameplay_Rewarded_Ad, r.Rewarded.HealthGameplay_Rewarded, "HealthGameplay_Rewarded")                    \
  X(FreeCoinsVehicleSelection_Rewarded_Ad, r.Rewarded.FreeCoinsVehicleSelection_Rewarded,                         \
    "FreeCoinsVehicleSelection_Rewarded")                                                                        \
  X(TryCarVideo_Rewarded_Ad, r.Rewarded.TryCarVideo_Rewarded, "TryCarVideo_Rewarded")                             \
  X(UnlockTrialCar_Rewarded_Ad, r.Rewarded.UnlockTrialCar_Rewarded, "UnlockTrialCar_Rewarded")                    \
  X(SkipMissionGameFailed_Rewarded_Ad, r.Rewarded.SkipMissionGameFailed_Rewarded, "SkipMissionGameFailed_Rewarded") \
  X(MissionComplete2xReward_Rewarded_Ad, r.Rewarded.MissionComplete2xReward_Rewarded,                             \
    "MissionComplete2xReward_Rewarded")                                                                          \
  X(SkipMissionGamePlay_Rewarded_Ad, r.Rewarded.SkipMissionGamePlay_Rewarded, "SkipMissionGamePlay_Rewarded")     \
  X(Revive_Rewarded_Ad, r.Rewarded.Revive_Rewarded, "Revive_Rewarded")                                            \
  X(UnlockVehicle_Rewarded_Ad, r.Rewarded.UnlockVehicle_Rewarded, "UnlockVehicle_Rewarded")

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
  void (*call)(RemoteValues& hub, const std::string& placementName, RewardCallback callback);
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
  // ---- placement operations (the tables above, plus the special ones) ----
#define FUELRUN_DECLARE_PLAIN(op, record, name) void op();
#define FUELRUN_DECLARE_REWARDED(op, record, name) void op(RewardCallback callback);
  FUELRUN_APPOPEN_OPERATIONS(FUELRUN_DECLARE_PLAIN)
  FUELRUN_BANNER_OPERATIONS(FUELRUN_DECLARE_PLAIN)
  FUELRUN_SQUAREBANNER_OPERATIONS(FUELRUN_DECLARE_PLAIN)
  FUELRUN_INTERSTITIAL_OPERATIONS(FUELRUN_DECLARE_PLAIN)
  FUELRUN_REWARDED_OPERATIONS(FUELRUN_DECLARE_REWARDED)
#undef FUELRUN_DECLARE_PLAIN
#undef FUELRUN_DECLARE_REWARDED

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
  void RequestAppOpen(const Request& request, bool AdStatus, const std::string& AdType);
  void RequestBanner(const Request& request, const std::string& AdType, std::string AdSize,
                     const std::string& BannerPosition);
  void RequestSquareBanner(const Request& request, const std::string& AdType, const std::string& SquareBannerPosition);
  // True when the request passed every gate and its delayed show is on its way.
  bool RequestInterstitial(const Request& request, bool AdStatus, const std::string& Adtype, bool AdByLevel,
                           int AdByLevelNumber);
  void RequestRewarded(const Request& request, const std::string& Adtype, RewardCallback callback);
  // Maps the size and position of an AdMob banner into the hub's fields and asks AdMob for it.
  void RequestAdmobBanner(const Request& request, const std::string& AdSize, const std::string& BannerPosition,
                          bool failover);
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
