// The ad configuration record. Member names are the JSON member names of the remote
// document, spelling included, so the record can be overwritten field by field.
// Each record describes its fields to a visitor: v("Name", field).
#pragma once

#include <string>

namespace game {

// ---- ad unit ids --------------------------------------------------------------------

struct AdmobIds {
  // Each id is kept as plain text, so nothing here checks its form or whether it belongs to the ad
  // format it is filed under.
  std::string AdmobBannerId, AdmobSquareBannerId, AdmobIntersitialId, AdmobRewardedId, AdmobAppOpenId;
  // V can be any callable that takes a name and a field. Fields are passed as lvalues, so the same
  // Visit serves a visitor that reads them and one that overwrites them. Visit is not const, so a
  // const record cannot be visited.
  template <class V>
  void Visit(V& v) {
    // The quoted name is the document's key, and nothing ties it to the member at compile time.
    // Renaming the member leaves the key alone; changing the string breaks the match with the
    // document.
    v("AdmobBannerId", AdmobBannerId);
    v("AdmobSquareBannerId", AdmobSquareBannerId);
    v("AdmobIntersitialId", AdmobIntersitialId);
    v("AdmobRewardedId", AdmobRewardedId);
    v("AdmobAppOpenId", AdmobAppOpenId);
  }
};

// The order differs from AdmobIds: the square banner id is second there, while MAX's MRec (medium
// rectangle) id is fourth here. Pair the two records by name, not by position.
struct MaxIds {
  std::string MaxBannerId, MaxIntersitialId, MaxRewardedId, MaxMRecId, MaxAppOpenId;
  template <class V>
  void Visit(V& v) {
    v("MaxBannerId", MaxBannerId);
    v("MaxIntersitialId", MaxIntersitialId);
    v("MaxRewardedId", MaxRewardedId);
    v("MaxMRecId", MaxMRecId);
    v("MaxAppOpenId", MaxAppOpenId);
  }
};

struct AdIds {
  // The game:: prefix is needed because the member has the same name as its type. Without it the
  // name would change meaning inside the class, which C++ does not allow.
  game::AdmobIds AdmobIds;
  game::MaxIds MaxIds;
  template <class V>
  void Visit(V& v) {
    // The nested record is handed over whole, and Visit does not descend into it. The visitor must
    // call Visit on it in turn, which gives paths such as AdIds, AdmobIds, AdmobBannerId.
    v("AdmobIds", AdmobIds);
    v("MaxIds", MaxIds);
  }
};

// ---- placement families -------------------------------------------------------------

struct AppOpenPlacement {
  // False by default, so a placement that no document has filled in reads as off.
  bool AdStatus = false;
  std::string AdType;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
  }
};

struct BannerPlacement {
  bool AdStatus = false;
  // Size and position stay as text here, while the hub holds them as enums, with separate position
  // enums for AdMob and MAX. The text therefore has to be translated before use.
  std::string AdType, AdSize, BannerPosition;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
    v("AdSize", AdSize);
    v("BannerPosition", BannerPosition);
  }
};

struct SquareBannerPlacement {
  bool AdStatus = false;
  // The member and its key share the spelling "Sqaure", whereas AdBreakInterstitial has a
  // SquareBannerPosition. The two keys are different, so neither can stand in for the other.
  std::string AdType, SqaureBannerPosition;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
    v("SqaureBannerPosition", SqaureBannerPosition);
  }
};

struct InterstitialPlacement {
  bool AdStatus = false;
  std::string AdType;
  // These two fields set the level gate on an interstitial. The hub lifts that gate during free
  // mode through Is_FreeMode, without having to change this record.
  bool AdByLevel = false;
  int AdByLevelNumber = 0;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
    v("AdByLevel", AdByLevel);
    v("AdByLevelNumber", AdByLevelNumber);
  }
};

// Holds the same two fields as AppOpenPlacement but is an unrelated type, so a function taking a
// RewardedPlacement will not accept an app-open record by mistake.
struct RewardedPlacement {
  bool AdStatus = false;
  std::string AdType;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
  }
};

// The members of each family, in declaration order: X(member, class).
#define FUELRUN_APPOPEN_PLACEMENTS(X)      \
  X(OnPause_AppOpen, OnPauseAppOpen)       \
  X(RateUs_AppOpen, RateUsAppOpen)         \
  X(MoreGames_AppOpen, MoreGamesAppOpen)   \
  X(CrossPromo_AppOpen, CrossPromoAppOpen) \
  X(PrivacyPolicy_AppOpen, PrivacyPolicyAppOpen)

// Each list is expanded three times below: for the classes, the fields and the Visit calls. A new
// placement therefore needs just one new entry. Every line but the last must end in a backslash,
// or the list is cut short there.
#define FUELRUN_BANNER_PLACEMENTS(X)                 \
  X(PrivacyPolicy_Banner, PrivacyPolicyBanner)       \
  X(MainMenuScreen_Banner, MainMenuScreenBanner)     \
  X(VehicleSelection_Banner, VehicleSelectionBanner) \
  X(ModeSelection_Banner, ModeSelectionBanner)       \
  X(LevelSelection_Banner, LevelSelectionBanner)     \
  X(IAPScreen_Banner, IAPScreenBanner)               \
  X(GamePlay_Banner, GamePlayBanner)                 \
  X(GameComplete_Banner, GameCompleteBanner)         \
  X(GameFail_Banner, GameFailBanner)                 \
  X(GameTimeUp_Banner, GameTimeUpBanner)             \
  X(PauseMenu_Banner, PauseMenuBanner)

// Each second argument becomes a struct in namespace game, so it must be unique across all five
// lists. The family suffix keeps ModeSelectionBanner, ModeSelectionSquareBanner and
// ModeSelectionInterstitial apart.
#define FUELRUN_SQUAREBANNER_PLACEMENTS(X)                 \
  X(ExitPanel_SquareBanner, ExitPanelSquareBanner)         \
  X(LoadingScreen_SquareBanner, LoadingScreenSquareBanner) \
  X(Gameplay_SquareBanner, GameplaySquareBanner)           \
  X(ModeSelection_SquareBanner, ModeSelectionSquareBanner) \
  X(PausePanel_SquareBanner, PausePanelSquareBanner)       \
  X(GameOver_SquareBanner, GameOverSquareBanner)           \
  X(SettingPanel_SquareBanner, SettingPanelSquareBanner)   \
  X(DirectControlled_SquareBanner, DirectControlledSquareBanner)

// Underscores inside a member name are dropped from the class name as well:
// Back_LevelToMode_Interstitial pairs with BackLevelToModeInterstitial. They must stay in the
// first argument, which is also the document key.
#define FUELRUN_INTERSTITIAL_PLACEMENTS(X)                                \
  X(MainMenuPlay_Interstitial, MainMenuPlayInterstitial)                  \
  X(PauseButton_Interstitial, PauseButtonInterstitial)                    \
  X(PauseHome_Interstitial, PauseHomeInterstitial)                        \
  X(GameOverScreen_Interstitial, GameOverScreenInterstitial)              \
  X(GameOverHome_Interstitial, GameOverHomeInterstitial)                  \
  X(GarageSelection_Interstitial, GarageSelectionInterstitial)            \
  X(ModeSelection_Interstitial, ModeSelectionInterstitial)                \
  X(LevelSelection_Interstitial, LevelSelectionInterstitial)              \
  X(EnvironmentSelection_Interstitial, EnvironmentSelectionInterstitial)  \
  X(CharacterSelection_Interstitial, CharacterSelectionInterstitial)      \
  X(Back_LevelToMode_Interstitial, BackLevelToModeInterstitial)           \
  X(Back_ModeToGarage_Interstitial, BackModeToGarageInterstitial)         \
  X(Back_GarageToMainMenu_Interstitial, BackGarageToMainMenuInterstitial) \
  X(ExitButton_Interstitial, ExitButtonInterstitial)                      \
  X(GameOverNext_Interstitial, GameOverNextInterstitial)                  \
  X(GameOverNextToGarage_Interstitial, GameOverNextToGarageInterstitial)  \
  X(DirectControlled_Interstitial, DirectControlledInterstitial)

// Unlike the helper macros below, the lists are not undefined, so a file that includes this header
// can expand them with an X of its own.
#define FUELRUN_REWARDED_PLACEMENTS(X)                                     \
  X(ModeSelection3x_Rewarded, ModeSelection3xRewarded)                     \
  X(DailyReward2x_Rewarded, DailyReward2xRewarded)                         \
  X(ShopPanelFreeCoins_Rewarded, ShopPanelFreeCoinsRewarded)               \
  X(UnlockMission_Rewarded, UnlockMissionRewarded)                         \
  X(FuelGameplay_Rewarded, FuelGameplayRewarded)                           \
  X(TimeGameplay_Rewarded, TimeGameplayRewarded)                           \
  X(HealthGameplay_Rewarded, HealthGameplayRewarded)                       \
  X(FreeCoinsVehicleSelection_Rewarded, FreeCoinsVehicleSelectionRewarded) \
  X(TryCarVideo_Rewarded, TryCarVideoRewarded)                             \
  X(UnlockTrialCar_Rewarded, UnlockTrialCarRewarded)                       \
  X(SkipMissionGameFailed_Rewarded, SkipMissionGameFailedRewarded)         \
  X(MissionComplete2xReward_Rewarded, MissionComplete2xRewardRewarded)     \
  X(GameCompleteRestart_Rewarded, GameCompleteRestartRewarded)             \
  X(GameFailedRestart_Rewarded, GameFailedRestartRewarded)                 \
  X(PauseRestart_Rewarded, PauseRestartRewarded)                           \
  X(SkipMissionGamePlay_Rewarded, SkipMissionGamePlayRewarded)             \
  X(Revive_Rewarded, ReviveRewarded)                                       \
  X(UnlockVehicle_Rewarded, UnlockVehicleRewarded)                         \
  X(DirectControlled_Rewarded, DirectControlledRewarded)

// One class per placement record, named after its member without underscores.
#define FUELRUN_DECLARE_APPOPEN(member, cls) \
  struct cls : AppOpenPlacement {};
// The semicolon belongs to the macro because a list sets its expansions side by side with no
// separator. The struct body is empty: the fields and Visit are inherited from the base.
#define FUELRUN_DECLARE_BANNER(member, cls) \
  struct cls : BannerPlacement {};
#define FUELRUN_DECLARE_SQUARE(member, cls) \
  struct cls : SquareBannerPlacement {};
// The member argument is not used here but must be accepted, since every entry passes two.
// ExitButton_Interstitial, for example, yields struct ExitButtonInterstitial :
// InterstitialPlacement {};
#define FUELRUN_DECLARE_INTER(member, cls) \
  struct cls : InterstitialPlacement {};
#define FUELRUN_DECLARE_REWARDED(member, cls) \
  struct cls : RewardedPlacement {};
// These expansions must come before the family records, which hold the classes by value and so
// need them complete.
FUELRUN_APPOPEN_PLACEMENTS(FUELRUN_DECLARE_APPOPEN)
FUELRUN_BANNER_PLACEMENTS(FUELRUN_DECLARE_BANNER)
FUELRUN_SQUAREBANNER_PLACEMENTS(FUELRUN_DECLARE_SQUARE)
FUELRUN_INTERSTITIAL_PLACEMENTS(FUELRUN_DECLARE_INTER)
FUELRUN_REWARDED_PLACEMENTS(FUELRUN_DECLARE_REWARDED)
#undef FUELRUN_DECLARE_APPOPEN
#undef FUELRUN_DECLARE_BANNER
#undef FUELRUN_DECLARE_SQUARE
#undef FUELRUN_DECLARE_INTER
#undef FUELRUN_DECLARE_REWARDED

#define FUELRUN_FIELD(member, cls) cls member;
#define FUELRUN_VISIT(member, cls) v(#member, member);

struct AppOpen {
  // The first entry expands to the field OnPauseAppOpen OnPause_AppOpen;
  FUELRUN_APPOPEN_PLACEMENTS(FUELRUN_FIELD)
  template <class V>
  void Visit(V& v) {
    // The first entry expands to v("OnPause_AppOpen", OnPause_AppOpen); The key is made from the
    // member name, so renaming a list entry also renames its key, unlike in the hand-written
    // records.
    FUELRUN_APPOPEN_PLACEMENTS(FUELRUN_VISIT)
  }
};
// A family record has no switch of its own. The switch for the whole family is in
// MainControlSwitch, apart from each placement's AdStatus.
struct Banner {
  FUELRUN_BANNER_PLACEMENTS(FUELRUN_FIELD)
  template <class V>
  void Visit(V& v) {
    FUELRUN_BANNER_PLACEMENTS(FUELRUN_VISIT)
  }
};
struct SquareBanner {
  FUELRUN_SQUAREBANNER_PLACEMENTS(FUELRUN_FIELD)
  template <class V>
  void Visit(V& v) {
    FUELRUN_SQUAREBANNER_PLACEMENTS(FUELRUN_VISIT)
  }
};
struct Interstitial {
  FUELRUN_INTERSTITIAL_PLACEMENTS(FUELRUN_FIELD)
  template <class V>
  void Visit(V& v) {
    // Calls follow list order. With 17 placements of four fields each, a visitor that descends
    // reaches 68 values in this family.
    FUELRUN_INTERSTITIAL_PLACEMENTS(FUELRUN_VISIT)
  }
};
struct Rewarded {
  FUELRUN_REWARDED_PLACEMENTS(FUELRUN_FIELD)
  template <class V>
  void Visit(V& v) {
    FUELRUN_REWARDED_PLACEMENTS(FUELRUN_VISIT)
  }
};
#undef FUELRUN_FIELD
#undef FUELRUN_VISIT

// ---- single records -----------------------------------------------------------------

struct AdBreakInterstitial {
  bool AdStatus = false;
  std::string AdType;
  float AdBreakPanelTimer = 0;
  float AdBreakAdTimer = 0;
  bool AdBreakSquareBanner = false;
  // The ad break carries its own banner settings under other names, such as BannerAdSize where
  // BannerPlacement has AdSize. It does not derive from the placement bases, so code written for
  // those cannot take it.
  std::string SquareBannerPosition, AdBreakSqaureBannerType;
  bool AdBreakBanner = false;
  std::string BannerAdSize, BannerPosition, AdBreakBannerType;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
    v("AdBreakPanelTimer", AdBreakPanelTimer);
    v("AdBreakAdTimer", AdBreakAdTimer);
    v("AdBreakSquareBanner", AdBreakSquareBanner);
    v("SquareBannerPosition", SquareBannerPosition);
    v("AdBreakSqaureBannerType", AdBreakSqaureBannerType);
    v("AdBreakBanner", AdBreakBanner);
    v("BannerAdSize", BannerAdSize);
    v("BannerPosition", BannerPosition);
    v("AdBreakBannerType", AdBreakBannerType);
  }
};

// Holds just the switch and the length. Progress is kept in the hub's own timer fields, so
// overwriting this record does not by itself restart a running count.
struct DelayAdsWork {
  bool DelayTimer = false;
  float AdsDelay_Timer = 0;
  template <class V>
  void Visit(V& v) {
    v("DelayTimer", DelayTimer);
    v("AdsDelay_Timer", AdsDelay_Timer);
  }
};

// Same shape as DelayAdsWork, for the hub's initial timer, but with different keys.
struct InitialGearUpTimerWork {
  bool InitialTimer = false;
  float InitialDelay_Timer = 0;
  template <class V>
  void Visit(V& v) {
    v("InitialTimer", InitialTimer);
    v("InitialDelay_Timer", InitialDelay_Timer);
  }
};

struct InterstitialLoadingPanel {
  bool ShowPanel = false;
  float Interstitial_AdTimer = 0;
  template <class V>
  void Visit(V& v) {
    v("ShowPanel", ShowPanel);
    v("Interstitial_AdTimer", Interstitial_AdTimer);
  }
};

struct RateUsPanel {
  bool ShowPanel = false;
  // Starts at 0, so code that uses it as a divisor for the level interval must rule out 0 first.
  int ShowAfterLevel = 0;
  template <class V>
  void Visit(V& v) {
    v("ShowPanel", ShowPanel);
    v("ShowAfterLevel", ShowAfterLevel);
  }
};

struct OtherVaribles {
  bool Check_Device_Internet = false;
  bool CoreGameplayLoop = false;
  bool Menu_To_Gameplay = false;
  // Both RAM limits start at 0, so a test for at least this much memory passes until a document
  // raises them.
  float Min_Total_RAM = 0;
  float Available_RAM_Threshold = 0;
  bool FireBase_AB_Test = false;
  bool Collapsible_Banner_AfterLevels = false;
  int Collapsible_Banner_Level = 0;
  template <class V>
  void Visit(V& v) {
    v("Check_Device_Internet", Check_Device_Internet);
    v("CoreGameplayLoop", CoreGameplayLoop);
    v("Menu_To_Gameplay", Menu_To_Gameplay);
    v("Min_Total_RAM", Min_Total_RAM);
    v("Available_RAM_Threshold", Available_RAM_Threshold);
    v("FireBase_AB_Test", FireBase_AB_Test);
    v("Collapsible_Banner_AfterLevels", Collapsible_Banner_AfterLevels);
    v("Collapsible_Banner_Level", Collapsible_Banner_Level);
  }
};

struct MainControlSwitch {
  // The hub's own copies start true while these start false, so copying an unfilled record turns
  // the families off. Two names differ as well: All_Banner_Status and All_SquareBanner_Status
  // here, All_Banners_Status and All_SquareBanners_Status in the hub.
  bool All_AppOpen_Status = false, All_Banner_Status = false, All_SquareBanner_Status = false,
       All_Intersitial_Status = false, All_Rewarded_Status = false;
  template <class V>
  void Visit(V& v) {
    v("All_AppOpen_Status", All_AppOpen_Status);
    v("All_Banner_Status", All_Banner_Status);
    v("All_SquareBanner_Status", All_SquareBanner_Status);
    v("All_Intersitial_Status", All_Intersitial_Status);
    v("All_Rewarded_Status", All_Rewarded_Status);
  }
};

struct FailOverControls {
  // As with the main switches, the hub's fields of the same names start true, so the value in
  // force can change once this record is copied.
  bool Show_Banner_FailOver_Ads = false, Show_Intersitial_FailOver_Ads = false,
       Show_Rewarded_FailOver_Ads = false;
  template <class V>
  void Visit(V& v) {
    v("Show_Banner_FailOver_Ads", Show_Banner_FailOver_Ads);
    v("Show_Intersitial_FailOver_Ads", Show_Intersitial_FailOver_Ads);
    v("Show_Rewarded_FailOver_Ads", Show_Rewarded_FailOver_Ads);
  }
};

// The root record, whose members match the top level of the document. A visitor starts here and
// recurses into each member.
struct RemoteValuesLoad {
  game::AdIds AdIds;
  game::AppOpen AppOpen;
  game::Banner Banner;
  game::SquareBanner SquareBanner;
  game::Interstitial Interstitial;
  game::Rewarded Rewarded;
  AdBreakInterstitial AdBreak_Interstitial;
  DelayAdsWork DelayAds_Work;
  InitialGearUpTimerWork Initial_GearUpTimerWork;
  InterstitialLoadingPanel Interstitial_LoadingPanel;
  RateUsPanel RateUs_Panel;
  OtherVaribles Other_Varibles;
  MainControlSwitch Main_Control_Switch;
  FailOverControls FailOver_Controls;
  template <class V>
  void Visit(V& v) {
    // A member left out of this list is out of a visitor's reach, so a load would leave it at its
    // defaults.
    v("AdIds", AdIds);
    v("AppOpen", AppOpen);
    v("Banner", Banner);
    v("SquareBanner", SquareBanner);
    v("Interstitial", Interstitial);
    v("Rewarded", Rewarded);
    v("AdBreak_Interstitial", AdBreak_Interstitial);
    v("DelayAds_Work", DelayAds_Work);
    v("Initial_GearUpTimerWork", Initial_GearUpTimerWork);
    v("Interstitial_LoadingPanel", Interstitial_LoadingPanel);
    v("RateUs_Panel", RateUs_Panel);
    v("Other_Varibles", Other_Varibles);
    v("Main_Control_Switch", Main_Control_Switch);
    v("FailOver_Controls", FailOver_Controls);
  }
};

}  // namespace game
