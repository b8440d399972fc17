/*
 * Decides whether an ad that a screen asks for is shown, and on which network. A named operation
 * usually finds its row in a constant table, reads its record from the hub's current configuration
 * and hands both to the dispatcher of its format, which applies the gates, stores its choices on
 * the hub, traces the result and calls the AdMob or MAX adapter. Interstitials mostly take a
 * longer path: they wait in waitingShows_, and the first wait to end shows one ad and cancels the
 * others. BuildOperations offers the same operations by name.
 */
#include "game/ads/AdPlacements.h"

#include <utility>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "game/ads/AdBreakPanelHandler.h"
#include "game/ads/DeviceRamCheck.h"
#include "game/ads/InterstitialAdHandler.h"
#include "game/ads/RemoteValues.h"
#include "game/ads/RemoteValuesLoad.h"
#include "game/analytics/AppMatricaEvents.h"
#include "game/state/DataManager.h"

namespace game {

namespace {

using Format = AppMatricaEvents::AdFormat;

// ---- mapping tables -----------------------------------------------------------------

constexpr PositionMapping kPositions[] = {
    // string        AdMob banner            ... collapsible after levels  AdMob square            MAX banner
    // MAX square
    {"TopLeft", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft, MaxPosition::TopLeft,
     MaxPosition::TopLeft},
    {"TopCenter", AdmobPosition::Top, AdmobPosition::Top, AdmobPosition::Top, MaxPosition::TopCenter,
     MaxPosition::TopCenter},
    {"TopRight", AdmobPosition::TopRight, AdmobPosition::Top, AdmobPosition::TopRight, MaxPosition::TopRight,
     MaxPosition::TopRight},
    {"Center", AdmobPosition::Center, AdmobPosition::Center, AdmobPosition::Center, MaxPosition::Centered,
     MaxPosition::Centered},
    {"CenterLeft", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft,
     MaxPosition::CenterLeft, MaxPosition::CenterLeft},
    {"CenterRight", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft,
     MaxPosition::CenterRight, MaxPosition::CenterRight},
    {"BottomLeft", AdmobPosition::BottomLeft, AdmobPosition::Bottom, AdmobPosition::BottomLeft,
     MaxPosition::BottomLeft, MaxPosition::BottomLeft},
    {"BottomCenter", AdmobPosition::Bottom, AdmobPosition::Bottom, AdmobPosition::Bottom,
     MaxPosition::BottomCenter, MaxPosition::BottomCenter},
    {"BottomRight", AdmobPosition::BottomRight, AdmobPosition::Bottom, AdmobPosition::BottomRight,
     MaxPosition::BottomRight, MaxPosition::BottomRight},
};
// The answer of MapPosition for a name without a row, such as "topleft" in the wrong case. It
// matches no single row of the table: the MAX banner goes to TopCenter while the MAX square banner
// goes to TopLeft.
constexpr PositionMapping kOtherPosition = {"",
                                            AdmobPosition::TopLeft,
                                            AdmobPosition::Top,
                                            AdmobPosition::TopLeft,
                                            MaxPosition::TopCenter,
                                            MaxPosition::TopLeft};

// "Collapsible" is not a size of its own. It asks for the standard Banner size with the flag set,
// and RequestAdmobBanner copies that flag to the hub's Collapsible_Banner, from where it reaches
// the adapter.
constexpr BannerSizeMapping kBannerSizes[] = {
    {"Banner", AdmobBannerSize::Banner, false},
    {"Adaptive", AdmobBannerSize::AdaptiveLandscape, false},
    {"Smart", AdmobBannerSize::SmartBanner, false},
    {"Collapsible", AdmobBannerSize::Banner, true},
};
// An unknown size name becomes the standard banner, not collapsible, so a mistyped configuration
// still shows something.
constexpr BannerSizeMapping kOtherBannerSize = {"", AdmobBannerSize::Banner, false};

// ---- network choice -----------------------------------------------------------------

// Only the exact "Admob" selects AdMob ("admob" goes to MAX) ...
bool ChoosesAdmob(const std::string& AdType) {
  return AdType == "Admob";
}
// ... except for app-open ads, where only the exact "MAX" selects MAX.
bool AppOpenChoosesMax(const std::string& AdType) {
  // An unknown name therefore goes opposite ways: "admob" means MAX for a banner but AdMob for an
  // app-open ad.
  return AdType == "MAX";
}
const char* NetworkResult(bool admob) {
  return admob ? "network:Admob" : "network:MAX";
}

// ---- the RAM gate -------------------------------------------------------------------

// A run without its RAM gate shows no ads: the gate is one of the long-lived objects, and a
// device we cannot judge is the one the gate is there to protect.
bool RunRamCheck() {
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  if (!gate) return false;
  // Ram_Ok is read only after the check has run, so the answer belongs to this request and not to
  // an earlier one.
  gate->Native_RAM_Check();
  return gate->Ram_Ok;
}
// Reads the verdict of the last check without running a new one, for shows that follow a request
// made earlier. A missing gate object counts as a refusal, as it does in RunRamCheck.
bool LastRamResult() {
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  return gate && gate->Ram_Ok;
}

// ---- records that are not a family member -------------------------------------------

BannerPlacement AdBreakBannerRecord(const RemoteValuesLoad& r) {
  // The ad-break banner's settings live inside the interstitial's record. They are put in the
  // order of BannerPlacement: status, network, size, position. The banner has its own switch,
  // AdBreakBanner, so it can be off while the interstitial is on, and the other way round.
  const auto& a = r.AdBreak_Interstitial;
  return {a.AdBreakBanner, a.AdBreakBannerType, a.BannerAdSize, a.BannerPosition};
}
// Built from constants, with the status fixed to true, so only the gates inside RequestBanner can
// refuse it. "TopCenter" then maps to Top for AdMob and to TopCenter for MAX.
BannerPlacement DirectBannerRecord(const char* network) {
  return {true, network, "Banner", "TopCenter"};
}
SquareBannerPlacement AdBreakSquareBannerRecord(const RemoteValuesLoad& r) {
  const auto& a = r.AdBreak_Interstitial;
  return {a.AdBreakSquareBanner, a.AdBreakSqaureBannerType, a.SquareBannerPosition};
}
// Turns the record of a rewarded placement into an interstitial's, keeping its status and network.
// The false and 0 switch the level gate off, so RequestInterstitial does not refuse these with
// "refused:level".
InterstitialPlacement RestartRecord(const RewardedPlacement& rec) {
  return {rec.AdStatus, rec.AdType, false, 0};
}

// Writes one "placement" record: the four fixed fields, then the extra ones in the order given. It
// returns void, which lets a dispatcher trace a refusal and leave with a single return statement.
void TracePlacement(const char* op, const char* format, const std::string& placement, std::string result,
                    engine::json::Object extra = {}) {
  engine::json::Object fields{
      {"op", op}, {"format", format}, {"placement", placement}, {"result", std::move(result)}};
  for (auto& f : extra)
    fields.push_back(std::move(f));
  engine::Engine::Current()->trace().Record("placement", std::move(fields));
}

}  // namespace

// An unchecked downcast: it is valid only because the object is in fact a RemoteValues, which
// derives from this class. An AdPlacements created on its own would make each use of the hub
// undefined behaviour.
RemoteValues& AdPlacements::hub() {
  return static_cast<RemoteValues&>(*this);
}

const PositionMapping& AdPlacements::MapPosition(std::string_view position) {
  // The comparison is exact and case-sensitive. The result refers to a constant table or to the
  // constant fallback, so callers may keep the reference, and there is no "not found" result to
  // handle.
  for (const auto& row : kPositions)
    if (row.name == position) return row;
  return kOtherPosition;
}

const BannerSizeMapping& AdPlacements::Admob_BannerSize(std::string_view AdSize) {
  // Works like MapPosition: an exact match or the fallback row, so the caller always gets a usable
  // size.
  for (const auto& row : kBannerSizes)
    if (row.name == AdSize) return row;
  return kOtherBannerSize;
}

// ---- the placement tables and operations -----------------------------------------------
//
// One row per operation: its name, its record in the configuration `r`, its placement name.

struct AppOpenRow {
  // The operation's name serves RowOf at compile time, FindOperation at run time and the trace. It
  // must be unique, since both lookups stop at the first match.
  const char* op;
  // A function instead of a stored record, so the configuration is read at each request and a
  // change to LoadRemoteValues takes effect at the next one.
  AppOpenPlacement (*record)(const RemoteValuesLoad& r);
  // The name kept on the hub and written to the trace. It need not resemble op:
  // "GameOverStart_Interstitial_Ad" uses "GameOverScreen_Interstitial".
  const char* placement;
};
// The row types differ only in the record they return. Keeping them apart stops a row of one
// format from being passed to the runner of another, because that does not compile.
struct BannerRow {
  const char* op;
  BannerPlacement (*record)(const RemoteValuesLoad& r);
  const char* placement;
};
struct SquareBannerRow {
  const char* op;
  SquareBannerPlacement (*record)(const RemoteValuesLoad& r);
  const char* placement;
};
struct InterstitialRow {
  const char* op;
  InterstitialPlacement (*record)(const RemoteValuesLoad& r);
  const char* placement;
};
struct RewardedRow {
  const char* op;
  RewardedPlacement (*record)(const RemoteValuesLoad& r);
  const char* placement;
};

namespace {
// The row of an operation, found while compiling: a name missing from its table does not build.
template <class Row, size_t N>
consteval const Row& RowOf(const Row (&rows)[N], std::string_view op) {
  for (const Row& row : rows)
    if (std::string_view(row.op) == op) return row;
  // Reaching a throw is not allowed in a constant expression, so the compiler rejects the call.
  // Nothing is thrown at run time.
  throw "no such placement operation in this table";
}

// The lambdas capture nothing and so convert to plain function pointers, which lets the whole
// table be constexpr. A new row here also appears in the list that BuildOperations makes, without
// further work; a public method for it has to be added by hand.
constexpr AppOpenRow kAppOpenRows[] = {
    {"OnPause_AppOpen_Ad",
     [](const RemoteValuesLoad& r) -> AppOpenPlacement { return r.AppOpen.OnPause_AppOpen; },
     "OnPause_AppOpen_Ad"},
    {"RateUs_AppOpen_Ad",
     [](const RemoteValuesLoad& r) -> AppOpenPlacement { return r.AppOpen.RateUs_AppOpen; },
     "RateUs_AppOpen_Ad"},
    {"MoreGames_AppOpen_Ad",
     [](const RemoteValuesLoad& r) -> AppOpenPlacement { return r.AppOpen.MoreGames_AppOpen; },
     "MoreGames_AppOpen_Ad"},
    {"CrossPromo_AppOpen_Ad",
     [](const RemoteValuesLoad& r) -> AppOpenPlacement { return r.AppOpen.CrossPromo_AppOpen; },
     "CrossPromo_AppOpen_Ad"},
    {"PrivacyPolicy_AppOpen_Ad",
     [](const RemoteValuesLoad& r) -> AppOpenPlacement { return r.AppOpen.PrivacyPolicy_AppOpen; },
     "PrivacyPolicy_AppOpen_Ad"},
};
// The last three rows do not read the Banner family: the ad-break banner is assembled from the
// ad-break interstitial's record, and the two direct banners ignore the configuration, sharing the
// placement name "Direct_Banner".
constexpr BannerRow kBannerRows[] = {
    {"Show_PrivacyPolicy_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.PrivacyPolicy_Banner; },
     "PrivacyPolicy_Banner"},
    {"Show_MainMenuScreen_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.MainMenuScreen_Banner; },
     "MainMenuScreen_Banner"},
    {"Show_VehicleSelection_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.VehicleSelection_Banner; },
     "VehicleSelection_Banner"},
    {"Show_ModeSelection_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.ModeSelection_Banner; },
     "ModeSelection_Banner"},
    {"Show_LevelSelection_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.LevelSelection_Banner; },
     "LevelSelection_Banner"},
    {"Show_IAPScreen_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.IAPScreen_Banner; },
     "IAPScreen_Banner"},
    {"Show_GamePlay_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.GamePlay_Banner; },
     "GamePlay_Banner"},
    {"Show_GameComplete_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.GameComplete_Banner; },
     "GameComplete_Banner"},
    {"Show_GameFail_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.GameFail_Banner; },
     "GameFail_Banner"},
    {"Show_GameTimeUp_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.GameTimeUp_Banner; },
     "GameTimeUp_Banner"},
    {"Show_PauseMenu_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return r.Banner.PauseMenu_Banner; },
     "PauseMenu_Banner"},
    {"Show_AdBreak_Banner_Ad",
     [](const RemoteValuesLoad& r) -> BannerPlacement { return AdBreakBannerRecord(r); }, "AdBreak_Banner"},
    {"Show_Admob_Banner_Top",
     [](const RemoteValuesLoad&) -> BannerPlacement { return DirectBannerRecord("Admob"); }, "Direct_Banner"},
    {"Show_MAX_Banner_Top",
     [](const RemoteValuesLoad&) -> BannerPlacement { return DirectBannerRecord("MAX"); }, "Direct_Banner"},
};
// Two rows depart from the pattern: the ad-break square banner is assembled by
// AdBreakSquareBannerRecord, and the pause menu's operation reads the record named
// PausePanel_SquareBanner.
constexpr SquareBannerRow kSquareBannerRows[] = {
    {"Show_ExitPanel_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement { return r.SquareBanner.ExitPanel_SquareBanner; },
     "ExitPanel_SquareBanner"},
    {"Show_LoadingScreen_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement {
       return r.SquareBanner.LoadingScreen_SquareBanner;
     },
     "LoadingScreen_SquareBanner"},
    {"Show_Gameplay_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement { return r.SquareBanner.Gameplay_SquareBanner; },
     "Gameplay_SquareBanner"},
    {"Show_AdBreakPanel_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement { return AdBreakSquareBannerRecord(r); },
     "AdBreakPanel_SquareBanner"},
    {"Show_ModeSelection_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement {
       return r.SquareBanner.ModeSelection_SquareBanner;
     },
     "ModeSelection_SquareBanner"},
    {"Show_PauseMenu_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement {
       return r.SquareBanner.PausePanel_SquareBanner;
     },
     "PausePanel_SquareBanner"},
    {"Show_GameOver_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement { return r.SquareBanner.GameOver_SquareBanner; },
     "GameOver_SquareBanner"},
    {"Show_SettingPanel_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement {
       return r.SquareBanner.SettingPanel_SquareBanner;
     },
     "SettingPanel_SquareBanner"},
    {"Show_DirectControlled_SquareBanner_Ad",
     [](const RemoteValuesLoad& r) -> SquareBannerPlacement {
       return r.SquareBanner.DirectControlled_SquareBanner;
     },
     "DirectControlled_SquareBanner"},
};
// The last two rows take their status and network from the Rewarded family through RestartRecord.
// The third restart interstitial, GameCompleteRestart_Interstitial_Ad, has no row because it has a
// second step after a refusal.
constexpr InterstitialRow kInterstitialRows[] = {
    {"MainMenuPlay_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.MainMenuPlay_Interstitial;
     },
     "MainMenuPlay_Interstitial"},
    {"PauseButton_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.PauseButton_Interstitial;
     },
     "PauseButton_Interstitial"},
    {"PauseHome_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement { return r.Interstitial.PauseHome_Interstitial; },
     "PauseHome_Interstitial"},
    {"GameOverStart_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       // The operation says GameOverStart, but the record and the placement name are those of
       // GameOverScreen.
       return r.Interstitial.GameOverScreen_Interstitial;
     },
     "GameOverScreen_Interstitial"},
    {"GameOverHome_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.GameOverHome_Interstitial;
     },
     "GameOverHome_Interstitial"},
    {"GarageSelection_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.GarageSelection_Interstitial;
     },
     "GarageSelection_Interstitial"},
    {"ModeSelection_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.ModeSelection_Interstitial;
     },
     "ModeSelection_Interstitial"},
    {"LevelSelection_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.LevelSelection_Interstitial;
     },
     "LevelSelection_Interstitial"},
    {"EnvironmentSelection_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.EnvironmentSelection_Interstitial;
     },
     "EnvironmentSelection_Interstitial"},
    {"CharacterSelection_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.CharacterSelection_Interstitial;
     },
     "CharacterSelection_Interstitial"},
    {"Back_LevelToMode_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.Back_LevelToMode_Interstitial;
     },
     "Back_LevelToMode_Interstitial"},
    {"Back_ModeToGarage_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.Back_ModeToGarage_Interstitial;
     },
     "Back_ModeToGarage_Interstitial"},
    {"Back_GarageToMainMenu_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.Back_GarageToMainMenu_Interstitial;
     },
     "Back_GarageToMainMenu_Interstitial"},
    {"ExitButton_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.ExitButton_Interstitial;
     },
     "ExitButton_Interstitial"},
    {"GameOverNext_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.GameOverNext_Interstitial;
     },
     "GameOverNext_Interstitial"},
    {"GameOverNextToGarage_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return r.Interstitial.GameOverNextToGarage_Interstitial;
     },
     "GameOverNextToGarage_Interstitial"},
    {"GameFailedRestart_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       // Turning this rewarded record off also stops the interstitial. The ad itself remains an
       // interstitial, so the master switch that applies is All_Intersitial_Status and not
       // All_Rewarded_Status.
       return RestartRecord(r.Rewarded.GameFailedRestart_Rewarded);
     },
     "GameFailRestart_Inter"},
    {"PauseRestart_Interstitial_Ad",
     [](const RemoteValuesLoad& r) -> InterstitialPlacement {
       return RestartRecord(r.Rewarded.PauseRestart_Rewarded);
     },
     "PauseRestart_Inter"},
};
// Placements whose name is fixed. DirectControlled_Rewarded_Ad is not here because it builds its
// name from the caller's.
constexpr RewardedRow kRewardedRows[] = {
    {"ModeSelection3x_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.ModeSelection3x_Rewarded; },
     "ModeSelection3x_Rewarded"},
    {"DailyReward2x_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.DailyReward2x_Rewarded; },
     "DailyReward2x_Rewarded"},
    {"ShopPanelFreeCoins_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.ShopPanelFreeCoins_Rewarded; },
     "ShopPanelFreeCoins_Rewarded"},
    {"UnlockMission_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.UnlockMission_Rewarded; },
     "UnlockMission_Rewarded"},
    {"FuelGameplay_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.FuelGameplay_Rewarded; },
     "FuelGameplay_Rewarded"},
    {"TimeGameplay_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.TimeGameplay_Rewarded; },
     "TimeGameplay_Rewarded"},
    {"HealthGameplay_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.HealthGameplay_Rewarded; },
     "HealthGameplay_Rewarded"},
    {"FreeCoinsVehicleSelection_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement {
       return r.Rewarded.FreeCoinsVehicleSelection_Rewarded;
     },
     "FreeCoinsVehicleSelection_Rewarded"},
    {"TryCarVideo_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.TryCarVideo_Rewarded; },
     "TryCarVideo_Rewarded"},
    {"UnlockTrialCar_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.UnlockTrialCar_Rewarded; },
     "UnlockTrialCar_Rewarded"},
    {"SkipMissionGameFailed_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.SkipMissionGameFailed_Rewarded; },
     "SkipMissionGameFailed_Rewarded"},
    {"MissionComplete2xReward_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement {
       return r.Rewarded.MissionComplete2xReward_Rewarded;
     },
     "MissionComplete2xReward_Rewarded"},
    {"SkipMissionGamePlay_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.SkipMissionGamePlay_Rewarded; },
     "SkipMissionGamePlay_Rewarded"},
    {"Revive_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.Revive_Rewarded; },
     "Revive_Rewarded"},
    {"UnlockVehicle_Rewarded_Ad",
     [](const RemoteValuesLoad& r) -> RewardedPlacement { return r.Rewarded.UnlockVehicle_Rewarded; },
     "UnlockVehicle_Rewarded"},
};
}  // namespace

// The wrappers from here to UnlockVehicle_Rewarded_Ad each tie one method to one row. RowOf
// resolves the name at compile time, so renaming a row without changing its wrapper stops the
// build.
void AdPlacements::OnPause_AppOpen_Ad() {
  RunAppOpen(RowOf(kAppOpenRows, "OnPause_AppOpen_Ad"));
}
void AdPlacements::RateUs_AppOpen_Ad() {
  RunAppOpen(RowOf(kAppOpenRows, "RateUs_AppOpen_Ad"));
}
void AdPlacements::MoreGames_AppOpen_Ad() {
  RunAppOpen(RowOf(kAppOpenRows, "MoreGames_AppOpen_Ad"));
}
void AdPlacements::CrossPromo_AppOpen_Ad() {
  RunAppOpen(RowOf(kAppOpenRows, "CrossPromo_AppOpen_Ad"));
}
void AdPlacements::PrivacyPolicy_AppOpen_Ad() {
  RunAppOpen(RowOf(kAppOpenRows, "PrivacyPolicy_AppOpen_Ad"));
}

// A banner request that gets as far as choosing a network to show on first hides the banners of
// both, so the newest request replaces the banner on screen and does not add a second one.
void AdPlacements::Show_PrivacyPolicy_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_PrivacyPolicy_Banner_Ad"));
}
void AdPlacements::Show_MainMenuScreen_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_MainMenuScreen_Banner_Ad"));
}
void AdPlacements::Show_VehicleSelection_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_VehicleSelection_Banner_Ad"));
}
void AdPlacements::Show_ModeSelection_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_ModeSelection_Banner_Ad"));
}
void AdPlacements::Show_LevelSelection_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_LevelSelection_Banner_Ad"));
}
void AdPlacements::Show_IAPScreen_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_IAPScreen_Banner_Ad"));
}
void AdPlacements::Show_GamePlay_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_GamePlay_Banner_Ad"));
}
void AdPlacements::Show_GameComplete_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_GameComplete_Banner_Ad"));
}
void AdPlacements::Show_GameFail_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_GameFail_Banner_Ad"));
}
void AdPlacements::Show_GameTimeUp_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_GameTimeUp_Banner_Ad"));
}
void AdPlacements::Show_PauseMenu_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_PauseMenu_Banner_Ad"));
}
void AdPlacements::Show_AdBreak_Banner_Ad() {
  RunBanner(RowOf(kBannerRows, "Show_AdBreak_Banner_Ad"));
}
// The requested size "Banner" can still become "Collapsible" in RequestBanner when the
// after-levels setting applies to the player's level.
void AdPlacements::Show_Admob_Banner_Top() {
  RunBanner(RowOf(kBannerRows, "Show_Admob_Banner_Top"));
}
// MAX is the first choice, not a guarantee: when it has no loaded banner and fail-over is on,
// RequestBanner sends this request to AdMob, at Top.
void AdPlacements::Show_MAX_Banner_Top() {
  RunBanner(RowOf(kBannerRows, "Show_MAX_Banner_Top"));
}

// Square banners are handled apart from the ordinary ones: a request here hides only square
// banners, and a banner from the group above stays as it is.
void AdPlacements::Show_ExitPanel_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_ExitPanel_SquareBanner_Ad"));
}
void AdPlacements::Show_LoadingScreen_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_LoadingScreen_SquareBanner_Ad"));
}
void AdPlacements::Show_Gameplay_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_Gameplay_SquareBanner_Ad"));
}
void AdPlacements::Show_AdBreakPanel_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_AdBreakPanel_SquareBanner_Ad"));
}
void AdPlacements::Show_ModeSelection_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_ModeSelection_SquareBanner_Ad"));
}
void AdPlacements::Show_PauseMenu_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_PauseMenu_SquareBanner_Ad"));
}
void AdPlacements::Show_GameOver_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_GameOver_SquareBanner_Ad"));
}
void AdPlacements::Show_SettingPanel_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_SettingPanel_SquareBanner_Ad"));
}
void AdPlacements::Show_DirectControlled_SquareBanner_Ad() {
  RunSquareBanner(RowOf(kSquareBannerRows, "Show_DirectControlled_SquareBanner_Ad"));
}

// These methods return once the request is refused or queued. An accepted ad opens later, when its
// wait ends, so a caller must not take the return as a sign that the ad has been shown.
void AdPlacements::MainMenuPlay_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "MainMenuPlay_Interstitial_Ad"));
}
void AdPlacements::PauseButton_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "PauseButton_Interstitial_Ad"));
}
void AdPlacements::PauseHome_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "PauseHome_Interstitial_Ad"));
}
void AdPlacements::GameOverStart_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GameOverStart_Interstitial_Ad"));
}
void AdPlacements::GameOverHome_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GameOverHome_Interstitial_Ad"));
}
void AdPlacements::GarageSelection_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GarageSelection_Interstitial_Ad"));
}
void AdPlacements::ModeSelection_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "ModeSelection_Interstitial_Ad"));
}
void AdPlacements::LevelSelection_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "LevelSelection_Interstitial_Ad"));
}
void AdPlacements::EnvironmentSelection_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "EnvironmentSelection_Interstitial_Ad"));
}
void AdPlacements::CharacterSelection_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "CharacterSelection_Interstitial_Ad"));
}
void AdPlacements::Back_LevelToMode_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "Back_LevelToMode_Interstitial_Ad"));
}
void AdPlacements::Back_ModeToGarage_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "Back_ModeToGarage_Interstitial_Ad"));
}
void AdPlacements::Back_GarageToMainMenu_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "Back_GarageToMainMenu_Interstitial_Ad"));
}
void AdPlacements::ExitButton_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "ExitButton_Interstitial_Ad"));
}
void AdPlacements::GameOverNext_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GameOverNext_Interstitial_Ad"));
}
void AdPlacements::GameOverNextToGarage_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GameOverNextToGarage_Interstitial_Ad"));
}
void AdPlacements::GameFailedRestart_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "GameFailedRestart_Interstitial_Ad"));
}
void AdPlacements::PauseRestart_Interstitial_Ad() {
  RunInterstitial(RowOf(kInterstitialRows, "PauseRestart_Interstitial_Ad"));
}

// The callback is moved down to the adapter. When a gate refuses the request it is dropped without
// being called, so a reward has to be granted inside the callback and not after this call returns.
void AdPlacements::ModeSelection3x_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "ModeSelection3x_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::DailyReward2x_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "DailyReward2x_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::ShopPanelFreeCoins_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "ShopPanelFreeCoins_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::UnlockMission_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "UnlockMission_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::FuelGameplay_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "FuelGameplay_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::TimeGameplay_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "TimeGameplay_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::HealthGameplay_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "HealthGameplay_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::FreeCoinsVehicleSelection_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "FreeCoinsVehicleSelection_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::TryCarVideo_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "TryCarVideo_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::UnlockTrialCar_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "UnlockTrialCar_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::SkipMissionGameFailed_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "SkipMissionGameFailed_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::MissionComplete2xReward_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "MissionComplete2xReward_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::SkipMissionGamePlay_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "SkipMissionGamePlay_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::Revive_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "Revive_Rewarded_Ad"), std::move(cb));
}
void AdPlacements::UnlockVehicle_Rewarded_Ad(RewardCallback cb) {
  RunRewarded(RowOf(kRewardedRows, "UnlockVehicle_Rewarded_Ad"), std::move(cb));
}

void AdPlacements::RunAppOpen(const AppOpenRow& row) {
  // The record is taken by value, so its strings stay valid for the whole request even if the
  // configuration is changed meanwhile.
  const AppOpenPlacement rec = row.record(hub().LoadRemoteValues);
  // The status is passed on and not tested here, because RequestAppOpen looks at the master switch
  // first and stores the placement name before it refuses on status.
  RequestAppOpen({row.op, adformat::kAppOpen, row.placement}, rec.AdStatus, rec.AdType);
}
void AdPlacements::RunBanner(const BannerRow& row) {
  const BannerPlacement rec = row.record(hub().LoadRemoteValues);
  // The status is tested here because RequestBanner has no parameter for it. A banner that is
  // switched off thus leaves the hub's Banner_PlacementName unchanged and does not run the RAM
  // check.
  if (!rec.AdStatus) return TracePlacement(row.op, adformat::kBanner, row.placement, "refused:status");
  RequestBanner({row.op, adformat::kBanner, row.placement}, rec.AdType, rec.AdSize, rec.BannerPosition);
}
void AdPlacements::RunSquareBanner(const SquareBannerRow& row) {
  const SquareBannerPlacement rec = row.record(hub().LoadRemoteValues);
  // As for banners, the status is settled before the dispatcher, so a placement that is off does
  // not take down the square banner on screen.
  if (!rec.AdStatus) return TracePlacement(row.op, adformat::kSquareBanner, row.placement, "refused:status");
  RequestSquareBanner({row.op, adformat::kSquareBanner, row.placement}, rec.AdType, rec.SqaureBannerPosition);
}
void AdPlacements::RunInterstitial(const InterstitialRow& row) {
  const InterstitialPlacement rec = row.record(hub().LoadRemoteValues);
  // The status travels with the level settings, since RequestInterstitial tests the level and the
  // RAM before it. The returned bool is dropped: these placements have no second step after a
  // refusal.
  RequestInterstitial({row.op, adformat::kInterstitial, row.placement}, rec.AdStatus, rec.AdType,
                      rec.AdByLevel, rec.AdByLevelNumber);
}
void AdPlacements::RunRewarded(const RewardedRow& row, RewardCallback callback) {
  const RewardedPlacement rec = row.record(hub().LoadRemoteValues);
  // This comes before the master switch in RequestRewarded, so with both off the trace says
  // "refused:status" and not "refused:master".
  if (!rec.AdStatus) return TracePlacement(row.op, adformat::kRewarded, row.placement, "refused:status");
  RequestRewarded({row.op, adformat::kRewarded, row.placement}, rec.AdType, std::move(callback));
}

// The caller's name is a prefix: "Shop" is traced as "Shop_DC_Interstitial", and an empty name
// leaves just the suffix. The request then takes the ordinary path with its gates and its wait.
void AdPlacements::DirectControlled_Interstitial_Ad(const std::string& placementName) {
  const auto& rec = hub().LoadRemoteValues.Interstitial.DirectControlled_Interstitial;
  RequestInterstitial(
      {"DirectControlled_Interstitial_Ad", adformat::kInterstitial, placementName + "_DC_Interstitial"},
      rec.AdStatus, rec.AdType, rec.AdByLevel, rec.AdByLevelNumber);
}

void AdPlacements::GameCompleteRestart_Interstitial_Ad() {
  // As with the two restart rows, a rewarded record supplies the status and network of an
  // interstitial, here without a level gate.
  const auto& rec = hub().LoadRemoteValues.Rewarded.GameCompleteRestart_Rewarded;
  Request request{"GameCompleteRestart_Interstitial_Ad", adformat::kInterstitial,
                  "GameCompleteRestart_Inter"};
  // The ordinary request's delayed show is this tap's ad; only when a dispatcher gate
  // refused it does the restart button get its ad at once (the adapters' delay gate can
  // still stop that one). Both would be two ads for one tap.
  if (RequestInterstitial(request, rec.AdStatus, rec.AdType, false, 0)) return;
  // Marks the records of this second attempt, so that the trace tells them from the record the
  // refused ordinary request has just written under the same operation and placement.
  const engine::json::Object immediate{{"show", "immediate"}};
  if (!rec.AdStatus)
    return TracePlacement(request.op, request.format, request.placement, "refused:status", immediate);
  // The last verdict is enough: a request refused by the gear-up or delay timer has measured the
  // RAM just before, within this same call.
  if (!LastRamResult())
    return TracePlacement(request.op, request.format, request.placement, "refused:ram", immediate);
  bool admob = ChoosesAdmob(rec.AdType);
  // Bypasses the waiting list, so the ad neither waits for TimeAfterShowAd nor cancels a show that
  // is already waiting.
  ShowInterstitialNow(request, admob, "immediate");
  AppMatricaEvents::Log_AppMatrica_Ad_Event(admob ? Format::Admob_Interstitial : Format::Max_Interstitial,
                                            "GameCompleteRestart_Interstitial");
}

void AdPlacements::DirectControlled_Rewarded_Ad(RewardCallback callback, const std::string& placementName) {
  Request request{"DirectControlled_Rewarded_Ad", adformat::kRewarded, placementName + "_DC_Rewarded"};
  if (!hub().All_Rewarded_Status)
    return TracePlacement(request.op, request.format, request.placement, "refused:master");
  // Only the network is taken from the configured record. Whether the ad may show is left to the
  // master switch, the RAM gate and the presence of the adapter.
  RequestRewarded(request, hub().LoadRemoteValues.Rewarded.DirectControlled_Rewarded.AdType,
                  std::move(callback));
}

void AdPlacements::ShowAdBreakInterstitial_Ad() {
  const auto& rec = hub().LoadRemoteValues.AdBreak_Interstitial;
  Request request{"ShowAdBreakInterstitial_Ad", adformat::kInterstitial, "AdBreak_Interstitial"};
  // One if/else chain without early returns, so that each outcome reaches ResetTimerAdBreak at the
  // end. The panel handler cleared AutoAdShow when it opened the panel; without the reset it would
  // stay false and no later break would come.
  if (!rec.AdStatus) {
    TracePlacement(request.op, request.format, request.placement, "refused:status");
  } else if (!RunRamCheck()) {
    TracePlacement(request.op, request.format, request.placement, "refused:ram");
  } else {
    bool admob = ChoosesAdmob(rec.AdType);
    // Shows at once, with no entry in the waiting list: the player has already sat through the
    // countdown on the ad-break panel.
    ShowInterstitialNow(request, admob);
    AppMatricaEvents::Log_AppMatrica_Ad_Event(admob ? Format::Admob_Interstitial : Format::Max_Interstitial,
                                              "AdBreak_Interstitial");
  }
  // Shown, refused or failed at the network: the free roam goes on to its next break.
  if (AdBreakPanelHandler* handler = AdBreakPanelHandler::Instance.get()) handler->ResetTimerAdBreak();
}

// ---- dispatchers ----------------------------------------------------------------------

void AdPlacements::Call_AppOpen_Ad(bool AdStatus, const std::string& AdType,
                                   const std::string& PlacementName) {
  // The Call_ methods serve callers that bring their own settings. No table row or placement
  // record is read, and the trace names the Call_ method as the operation.
  RequestAppOpen({"Call_AppOpen_Ad", adformat::kAppOpen, PlacementName}, AdStatus, AdType);
}
void AdPlacements::Call_Banner_Ad(const std::string& AdType, const std::string& AdSize,
                                  const std::string& BannerPosition, const std::string& PlacementName) {
  // There is no status argument here, nor in the square banner and rewarded versions, so a caller
  // with a status of its own has to test it before calling.
  RequestBanner({"Call_Banner_Ad", adformat::kBanner, PlacementName}, AdType, AdSize, BannerPosition);
}
void AdPlacements::Call_Square_Banner_Ad(const std::string& AdType, const std::string& SquareBannerPosition,
                                         const std::string& PlacementName) {
  RequestSquareBanner({"Call_Square_Banner_Ad", adformat::kSquareBanner, PlacementName}, AdType,
                      SquareBannerPosition);
}
void AdPlacements::Call_Interstitial_Ad(bool AdStatus, const std::string& Adtype,
                                        const std::string& PlacementName, bool AdByLevel,
                                        int AdByLevelNumber) {
  // AdByLevelNumber matters only when AdByLevel is true and the player is not in free mode.
  RequestInterstitial({"Call_Interstitial_Ad", adformat::kInterstitial, PlacementName}, AdStatus, Adtype,
                      AdByLevel, AdByLevelNumber);
}
void AdPlacements::Call_Rewarded_Ad(const std::string& Adtype, RewardCallback callback,
                                    const std::string& PlacementName) {
  // The callback is handed over, and the caller gets no result: a refusal shows only in the trace
  // and in the callback not running.
  RequestRewarded({"Call_Rewarded_Ad", adformat::kRewarded, PlacementName}, Adtype, std::move(callback));
}

void AdPlacements::RequestAppOpen(const Request& q, bool AdStatus, const std::string& AdType) {
  RemoteValues& h = hub();
  if (!h.All_AppOpen_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  // Stored once the master switch allows the format, before the remaining gates. It therefore
  // names the latest request, which may have been refused, and not the latest ad shown.
  h.AppOpen_PlacementName = q.placement;
  if (!AdStatus) return TracePlacement(q.op, q.format, q.placement, "refused:status");
  // The RAM is measured only for requests that both switches let through, so a refusal above
  // leaves the last verdict as it was.
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  if (AppOpenChoosesMax(AdType)) {
    if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    // Traced before the adapter is called, so the decision stands in the trace ahead of what the
    // adapter records about the call. The other dispatchers keep the same order.
    TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
    h.MAXManager->Show_MAX_AppOpenAd();
  } else {
    if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(true));
    h.AdmobManager->ShowAppOpenAd();
  }
}

void AdPlacements::RequestBanner(const Request& q, const std::string& AdType, std::string AdSize,
                                 const std::string& BannerPosition) {
  RemoteValues& h = hub();
  if (!h.All_Banners_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  bool ramOk = RunRamCheck();
  // Stored before the RAM verdict is acted on, so a request refused for RAM still becomes the
  // latest one.
  h.Banner_PlacementName = q.placement;
  if (!ramOk) {
    h.DebugLog("Low Ram No Ads");
    return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  }
  if (ChoosesAdmob(AdType)) {
    Hide_All_Banner_Ad();
    const auto& other = h.LoadRemoteValues.Other_Varibles;
    // With Collapsible_Banner_Level at 5, a player at level 4 keeps the configured size and one at
    // level 5 gets "Collapsible". AdSize is a by-value parameter, so the change stays within this
    // request.
    if (other.Collapsible_Banner_AfterLevels && h.User_Current_Level >= other.Collapsible_Banner_Level)
      AdSize = "Collapsible";
    return RequestAdmobBanner(q, AdSize, BannerPosition, false);
  }
  // MAX is used only if its last banner load succeeded. A missing adapter and a banner that is not
  // loaded are treated alike: both go on to the fail-over test.
  if (h.MAXManager && h.MAXManager->BannerLoaded) {
    Hide_All_Banner_Ad();
    // The position is kept on the hub as well as passed to the adapter, so the hub holds the place
    // of the latest MAX banner request.
    h.Max_Banner_Position = MapPosition(BannerPosition).maxBanner;
    TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
    h.MAXManager->Show_MAX_Banner(h.Max_Banner_Position);
  } else if (h.Show_Banner_FailOver_Ads) {
    Hide_All_Banner_Ad();
    // The fail-over keeps the configured size: the level's collapsible size is AdMob's own choice.
    RequestAdmobBanner(q, AdSize, BannerPosition, true);
    h.DebugLog("Max Banner Not Loaded Till Now. Showing Admob Banner as failOver.");
  } else {
    // Nothing was hidden on this path, so a banner that is already on screen stays there.
    h.DebugLog("Banner FailOver Is Off.");
    TracePlacement(q.op, q.format, q.placement, "refused:failover");
  }
}

void AdPlacements::RequestAdmobBanner(const Request& q, const std::string& AdSize,
                                      const std::string& BannerPosition, bool failover) {
  RemoteValues& h = hub();
  const BannerSizeMapping& size = Admob_BannerSize(AdSize);
  // The size, the collapsible flag and the position are written to the hub before the adapter is
  // called. The flag is not an argument of RequestBannerAd; the adapter learns of it from the hub
  // at the call, so setting it later would be too late.
  h.Banner_adSize = size.size;
  h.Collapsible_Banner = size.collapsible;
  const PositionMapping& pos = MapPosition(BannerPosition);
  // The setting alone selects the column, whatever the player's level or the size. With it on,
  // "BottomLeft" becomes Bottom, because the collapsible column holds only Top, Bottom and Center.
  h.Admob_Banner_adPosition = h.LoadRemoteValues.Other_Varibles.Collapsible_Banner_AfterLevels
                                  ? pos.admobBannerCollapsibleAfterLevels
                                  : pos.admobBanner;
  engine::json::Object extra;
  // The field appears only for a fail-over, and then on a refusal as well as on a show, so a
  // reader of the trace can tell a replaced MAX banner from a direct AdMob request.
  if (failover) extra.emplace_back("failover", true);
  if (!h.AdmobManager)
    return TracePlacement(q.op, q.format, q.placement, "refused:adapter", std::move(extra));
  TracePlacement(q.op, q.format, q.placement, NetworkResult(true), std::move(extra));
  h.AdmobManager->RequestBannerAd(h.Banner_adSize, h.Admob_Banner_adPosition);
}

void AdPlacements::RequestSquareBanner(const Request& q, const std::string& AdType,
                                       const std::string& SquareBannerPosition) {
  RemoteValues& h = hub();
  if (!h.All_SquareBanners_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  h.SquareBanner_PlacementName = q.placement;
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  // Both networks' square banners go as soon as the gates are passed, before the network is
  // chosen. If the chosen adapter then turns out to be missing, no square banner is left on
  // screen.
  Hide_All_SquareBanner_Ad();
  if (ChoosesAdmob(AdType)) {
    // The square banner has its own column: with "CenterRight" AdMob gets TopLeft, while MAX has a
    // matching CenterRight.
    h.Admob_SquareBanner_adPosition = MapPosition(SquareBannerPosition).admobSquareBanner;
    if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(true));
    h.AdmobManager->RequestSquareBannerAd(h.Admob_SquareBanner_adPosition);
    return;
  }
  // A network name we do not know still gets a square banner, in the corner.
  h.Max_SquareBanner_Position =
      AdType == "MAX" ? MapPosition(SquareBannerPosition).maxSquareBanner : MaxPosition::TopLeft;
  // There is no fail-over for square banners: without the MAX adapter the request ends here, even
  // if AdMob is present.
  if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
  TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
  h.MAXManager->ShowMaxSqaureBanner(h.Max_SquareBanner_Position);
}

// Returns true once a show is queued, not once an ad has appeared; false means that a gate refused
// and nothing is waiting. GameCompleteRestart_Interstitial_Ad relies on the difference to decide
// whether to show an ad at once.
bool AdPlacements::RequestInterstitial(const Request& q, bool AdStatus, const std::string& Adtype,
                                       bool AdByLevel, int AdByLevelNumber) {
  RemoteValues& h = hub();
  // Traces the reason and supplies the false to return, which keeps a gate to one line. It holds q
  // by reference, which is sound as it is used only within this call.
  auto refuse = [&q](const char* why) {
    TracePlacement(q.op, q.format, q.placement, why);
    return false;
  };
  if (!h.All_Intersitial_Status) return refuse("refused:master");
  // Set before the remaining gates, so a request they refuse still leaves its name on the hub.
  h.Intersitital_PlacementName = q.placement;
  // With AdByLevelNumber at 3, a player at level 2 is refused and one at level 3 passes. Free mode
  // skips this gate.
  if (AdByLevel && !h.Is_FreeMode && h.User_Current_Level < AdByLevelNumber) return refuse("refused:level");
  if (!RunRamCheck()) return refuse("refused:ram");
  // Tested after the level and the RAM, so a placement that is switched off may be traced with one
  // of those reasons instead.
  if (!AdStatus) return refuse("refused:status");
  const auto& r = h.LoadRemoteValues;
  h.CheckInternet = r.Other_Varibles.Check_Device_Internet;
  // This gate and the next one count only while the configuration enables their timer: with
  // InitialTimer off, Initial_GearUp_Complete is not looked at, and the same holds for DelayTimer
  // and ShowAdNow.
  if (r.Initial_GearUpTimerWork.InitialTimer && !h.Initial_GearUp_Complete) return refuse("refused:gearup");
  if (r.DelayAds_Work.DelayTimer && !h.ShowAdNow) return refuse("refused:delay");
  // One field is shared by all waiting shows and is read only when a wait ends. The latest
  // accepted request therefore sets the network, even if an older show's wait ends first.
  h.Intersitital_Adtype = Adtype;
  h.Intersitital_PlacementName = q.placement;
  if (h.ShowIntersititalPanel) {
    StartDelayedInterstitial(q);
    SwitchInterstitialLoadingPanel(true);
  } else {
    // Without the panel there is nothing to wait for; this holds until the configuration
    // is applied again.
    h.TimeAfterShowAd = 0;
    // A wait of zero still goes through the routine and the waiting list, so overlapping requests
    // are merged here just as they are with the panel.
    StartDelayedInterstitial(q);
    SwitchInterstitialLoadingPanel(false);
  }
  // From here on the outcome is known only to EndDelayedInterstitial, which may still refuse the
  // show or drop it as superseded.
  return true;
}

void AdPlacements::RequestRewarded(const Request& q, const std::string& Adtype, RewardCallback callback) {
  RemoteValues& h = hub();
  if (!h.All_Rewarded_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  // The adapters report impressions and revenue under this name, so it has to be in place before
  // ShowRewardedAd is called below.
  h.Rewarded_PlacementName = q.placement;
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  // The choice is final: this code does not turn to the other network when the chosen adapter is
  // missing.
  if (ChoosesAdmob(Adtype)) {
    if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(true));
    // The adapter takes over the callback here. The refusals above return while this function
    // still owns it, and it is then destroyed without being called.
    h.AdmobManager->ShowRewardedAd(std::move(callback));
  } else {
    if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
    h.MAXManager->ShowRewardedAd(std::move(callback));
  }
}

// ---- interstitial shows ---------------------------------------------------------------

void AdPlacements::ShowInterstitialNow(const Request& q, bool admob, const char* show) {
  // The last step shared by the delayed, direct, ad-break and immediate shows. It tests no switch,
  // timer or RAM, so callers must have applied their gates already; only a missing adapter can
  // refuse here.
  RemoteValues& h = hub();
  engine::json::Object extra;
  // A null show leaves the field out; "immediate" marks the restart button's second attempt.
  if (show) extra.emplace_back("show", show);
  // Tests only the adapter that is about to be used, so the absence of the other network does not
  // matter.
  if (admob ? !h.AdmobManager : !h.MAXManager)
    return TracePlacement(q.op, q.format, q.placement, "refused:adapter", std::move(extra));
  TracePlacement(q.op, q.format, q.placement, NetworkResult(admob), std::move(extra));
  if (admob)
    h.AdmobManager->ShowInterstitialAd();
  else
    h.MAXManager->ShowInterstitial();
}

// A scene without the loading panel still gets its ad.
void AdPlacements::SwitchInterstitialLoadingPanel(bool on) {
  InterstitialAdHandler* handler = InterstitialAdHandler::Instance.get();
  // Both the handler and its panel may be missing, and then the switch does nothing.
  if (handler && handler->InterBreakPanel) handler->InterBreakPanel->SetActive(on);
}

void AdPlacements::StartDelayedInterstitial(const Request& q) {
  RemoteValues& h = hub();
  // Two waiting shows can have the same operation and placement, for instance after a double tap,
  // so only this id tells them apart.
  uint64_t id = ++nextShowId_;
  // The entry goes in before the routine starts, with an empty routine handle, so that
  // EndDelayedInterstitial finds it however short the wait is.
  waitingShows_.push_back({id, {}, q.op, q.placement});
  TracePlacement(q.op, q.format, q.placement, "delayed", {{"seconds", h.TimeAfterShowAd}});
  // The seconds are passed by value, so a later change of TimeAfterShowAd affects new requests and
  // not the waits already running.
  engine::RoutineHandle routine = h.StartRoutine(DelayedInterstitialShow(id, h.TimeAfterShowAd));
  // The entry is looked up again by id and not through a reference kept from push_back. Should the
  // routine end inside StartRoutine, the list is already empty and the loop writes nothing, where
  // a kept reference would dangle.
  for (auto& w : waitingShows_)
    if (w.id == id) w.routine = routine;
}

// Real time: the loading panel counts down while the game is paused, and the ad must open
// just before the panel closes.
engine::Routine AdPlacements::DelayedInterstitialShow(uint64_t id, float seconds) {
  // Both parameters are plain values held in the coroutine's frame. The Request that led here is
  // gone by the time the wait ends, which is why its operation and placement were copied into
  // waitingShows_.
  co_await engine::WaitRealtime(seconds);
  EndDelayedInterstitial(id);
}

// Requests that overlap make one ad, not a queue of them: the first show to come stops
// every other show still waiting, so a burst of taps never plays ads back to back.
void AdPlacements::EndDelayedInterstitial(uint64_t id) {
  RemoteValues& h = hub();
  // The list is emptied before anything is shown. A request made while this function runs starts a
  // new list and is not cancelled by the loop at the end.
  std::vector<WaitingShow> others = std::exchange(waitingShows_, {});
  // The operation and placement stay blank only if the id is not in the list.
  Request mine{"", adformat::kInterstitial, ""};
  for (auto it = others.begin(); it != others.end(); ++it) {
    if (it->id != id) continue;
    mine.op = it->op;
    mine.placement = it->placement;
    // The fields are copied out first, and the loop is left right after, because erase invalidates
    // the iterator. What remains in others is exactly the set of shows to cancel.
    others.erase(it);
    break;
  }
  // The gate is not measured again: the request already passed it moments ago.
  if (!LastRamResult())
    TracePlacement(mine.op, mine.format, mine.placement, "refused:ram");
  else
    ShowInterstitialNow(mine, ChoosesAdmob(h.Intersitital_Adtype));
  // With ids 1, 2 and 3 waiting and 1 ending first, 1 gets its result and 2 and 3 are stopped and
  // traced as "superseded". They are dropped even when the RAM verdict refused the first one.
  for (const auto& w : others) {
    // The show that is ending was erased from others above, so the routine running this code does
    // not stop itself.
    h.StopRoutine(w.routine);
    TracePlacement(w.op, adformat::kInterstitial, w.placement, "superseded");
  }
}

// ---- other operations -----------------------------------------------------------------

void AdPlacements::Hide_All_Banner_Ad() {
  // Both networks are told, because the code does not track which of them has a banner up. A
  // missing adapter is skipped.
  Hide_Admob_Banner();
  Hide_MAX_Banner();
}
void AdPlacements::Hide_All_SquareBanner_Ad() {
  // Does not touch ordinary banners, which have their own pair of calls.
  if (hub().AdmobManager) hub().AdmobManager->DestroySquareBannerAd();
  if (hub().MAXManager) hub().MAXManager->HideMaxSqaureBanner();
}
void AdPlacements::Hide_Admob_Banner() {
  // The request to AdMob is to destroy its banner, whereas MAX is asked to hide its own.
  if (hub().AdmobManager) hub().AdmobManager->DestroyBannerAd();
}
void AdPlacements::Hide_MAX_Banner() {
  if (hub().MAXManager) hub().MAXManager->Hide_MAX_Banner();
}

// Goes to AdMob without reading a record, so neither a placement's AdStatus nor its AdType
// applies. It takes no name either, and traces under the one left by the latest app-open request.
void AdPlacements::ShowAppOpenAd() {
  RemoteValues& h = hub();
  const char* op = "ShowAppOpenAd";
  if (!h.All_AppOpen_Status)
    return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:master");
  if (!RunRamCheck()) return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:ram");
  if (!h.AdmobManager)
    return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:adapter");
  TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, NetworkResult(true));
  h.AdmobManager->ShowAppOpenAd();
}

// More than a query: a call that finds the placement on also logs an analytics event. Calling it
// twice for one return to the foreground would count that return twice.
bool AdPlacements::AppOpenFromBackGroundStatus() {
  bool on = hub().LoadRemoteValues.AppOpen.OnPause_AppOpen.AdStatus;
  if (on) AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::AppOpen, "AppOpen_FromBackGround");
  return on;
}

// The caller's placement name is not used; the trace and the analytics event carry the fixed name
// below.
void AdPlacements::Show_Admob_Direct_Interstitial(const std::string& /*PlacementName*/) {
  RemoteValues& h = hub();
  const char* op = "Show_Admob_Direct_Interstitial";
  const char* name = "_Admob_Direct_Interstitial";
  if (!h.All_Intersitial_Status) return TracePlacement(op, adformat::kInterstitial, name, "refused:master");
  if (!RunRamCheck()) return TracePlacement(op, adformat::kInterstitial, name, "refused:ram");
  // Marks a direct interstitial as pending, which lets it through the adapters' delay gate while
  // the delay timer is closed. It has to be set before the show, since the adapter asks the gate
  // at that moment.
  h.Direct_Interstitial_Call = true;
  // Unlike RequestInterstitial, this turns the panel on without looking at ShowIntersititalPanel.
  SwitchInterstitialLoadingPanel(true);
  TracePlacement(op, adformat::kInterstitial, name, "delayed", {{"seconds", h.TimeAfterShowAd}});
  // Game time on purpose: a direct interstitial waits while the game is paused.
  h.Invoke("ShowDirectAdmob_AdNow", h.TimeAfterShowAd, [this] { ShowDirectAdmob_AdNow(); });
}

void AdPlacements::Show_Max_Direct_Interstitial(const std::string& /*PlacementName*/) {
  RemoteValues& h = hub();
  const char* op = "Show_Max_Direct_Interstitial";
  const char* name = "_Max_Direct_Interstitial";
  if (!h.All_Intersitial_Status) return TracePlacement(op, adformat::kInterstitial, name, "refused:master");
  if (!RunRamCheck()) return TracePlacement(op, adformat::kInterstitial, name, "refused:ram");
  h.Direct_Interstitial_Call = true;
  SwitchInterstitialLoadingPanel(true);
  TracePlacement(op, adformat::kInterstitial, name, "delayed", {{"seconds", h.TimeAfterShowAd}});
  // Waits in game time, like its AdMob twin. The wait is not in waitingShows_, so a delayed
  // interstitial does not cancel it, nor does it cancel one.
  h.Invoke("ShowDirectMax_AdNow", h.TimeAfterShowAd, [this] { ShowDirectMax_AdNow(); });
}

void AdPlacements::ShowDirectAdmob_AdNow() {
  // The master switch and the RAM were tested when the wait began and are not tested again. The
  // network is fixed by the true, whatever the configuration says.
  ShowInterstitialNow({"ShowDirectAdmob_AdNow", adformat::kInterstitial, "_Admob_Direct_Interstitial"}, true);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::Admob_Interstitial, "_Admob_Direct_Interstitial");
}

void AdPlacements::ShowDirectMax_AdNow() {
  // The false selects MAX; otherwise this follows ShowDirectAdmob_AdNow, with its own fixed
  // placement name.
  ShowInterstitialNow({"ShowDirectMax_AdNow", adformat::kInterstitial, "_Max_Direct_Interstitial"}, false);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::Max_Interstitial, "_Max_Direct_Interstitial");
}

// Goes straight to the adapter: the master switch and the RAM gate are not consulted, and the
// placement in the trace is empty.
void AdPlacements::TestRewardedCallMAX() {
  RemoteValues& h = hub();
  if (!h.MAXManager) return TracePlacement("TestRewardedCallMAX", adformat::kRewarded, "", "refused:adapter");
  TracePlacement("TestRewardedCallMAX", adformat::kRewarded, "", NetworkResult(false));
  // The callback holds a bare this, so the hub must still be alive when the reward is granted.
  h.MAXManager->ShowRewardedAd([this] { TestRewardedCallBack(); });
}

void AdPlacements::TestRewardedCallAdmob() {
  RemoteValues& h = hub();
  if (!h.AdmobManager)
    return TracePlacement("TestRewardedCallAdmob", adformat::kRewarded, "", "refused:adapter");
  TracePlacement("TestRewardedCallAdmob", adformat::kRewarded, "", NetworkResult(true));
  h.AdmobManager->ShowRewardedAd([this] { TestRewardedCallBack(); });
}

// The coin label of the menus shows the earnings; until a menu is up the store is the truth.
void AdPlacements::TestRewardedCallBack() {
  DataManager* data = DataManager::Instance.get();
  if (!data) {
    engine::Log::Warning("TestRewardedCallBack: no DataManager, the 10 coins are lost");
    return;
  }
  // The call without an argument reads the total and the one with an argument stores it: 250 coins
  // become 260.
  data->TotalEarningGetSet(data->TotalEarningGetSet() + 10);
}

// ---- the operations by name -------------------------------------------------------------

namespace {
using Takes = PlacementOperation::Takes;

// Fits a method without arguments to the common call signature, ignoring the name and the
// callback. The method belongs to the base class AdPlacements but is called on the RemoteValues
// object that derives from it.
PlacementOperation Plain(const char* op, const char* format, const char* placement,
                         void (AdPlacements::*fn)()) {
  return {op, format, placement, Takes::kNothing,
          [fn](RemoteValues& h, const std::string&, RewardCallback) { (h.*fn)(); }};
}
// As Plain, but hands on the caller's name. The placement given here is the fixed part: the script
// command puts the caller's name in front of it when it needs the full one.
PlacementOperation Named(const char* op, const char* format, const char* placement,
                         void (AdPlacements::*fn)(const std::string&)) {
  return {op, format, placement, Takes::kPlacementName,
          [fn](RemoteValues& h, const std::string& name, RewardCallback) { (h.*fn)(name); }};
}

}  // namespace

// In table order: each family's rows, then the operations of that format without a row.
std::vector<PlacementOperation> AdPlacements::BuildOperations() {
  std::vector<PlacementOperation> ops;
  // A generic lambda, because the tables have different row types. run is the matching Run method,
  // and passing one that does not fit the table's rows fails to compile.
  auto addRows = [&ops](const auto& rows, const char* format, auto run) {
    // The loop must go by reference: the address of r is stored in the operation, and only the
    // table's own element outlives this function. A copy of the row would leave that pointer
    // dangling.
    for (const auto& r : rows)
      ops.push_back(
          {r.op, format, r.placement, Takes::kNothing,
           [row = &r, run](RemoteValues& h, const std::string&, RewardCallback) { (h.*run)(*row); }});
  };
  addRows(kAppOpenRows, adformat::kAppOpen, &AdPlacements::RunAppOpen);
  // The placement is left empty because the method takes its name from the hub when it runs.
  ops.push_back(Plain("ShowAppOpenAd", adformat::kAppOpen, "", &AdPlacements::ShowAppOpenAd));
  addRows(kBannerRows, adformat::kBanner, &AdPlacements::RunBanner);
  ops.push_back(Plain("Hide_All_Banner_Ad", adformat::kBanner, "", &AdPlacements::Hide_All_Banner_Ad));
  ops.push_back(Plain("Hide_Admob_Banner", adformat::kBanner, "", &AdPlacements::Hide_Admob_Banner));
  ops.push_back(Plain("Hide_MAX_Banner", adformat::kBanner, "", &AdPlacements::Hide_MAX_Banner));
  addRows(kSquareBannerRows, adformat::kSquareBanner, &AdPlacements::RunSquareBanner);
  ops.push_back(Plain("Hide_All_SquareBanner_Ad", adformat::kSquareBanner, "",
                      &AdPlacements::Hide_All_SquareBanner_Ad));
  addRows(kInterstitialRows, adformat::kInterstitial, &AdPlacements::RunInterstitial);
  // Only the suffix is known here; the method puts the caller's name in front of it.
  ops.push_back(Named("DirectControlled_Interstitial_Ad", adformat::kInterstitial, "_DC_Interstitial",
                      &AdPlacements::DirectControlled_Interstitial_Ad));
  // Needs its own entry since it is not in the interstitial table; without it the script command
  // could not find it.
  ops.push_back(Plain("GameCompleteRestart_Interstitial_Ad", adformat::kInterstitial,
                      "GameCompleteRestart_Inter", &AdPlacements::GameCompleteRestart_Interstitial_Ad));
  ops.push_back(Plain("ShowAdBreakInterstitial_Ad", adformat::kInterstitial, "AdBreak_Interstitial",
                      &AdPlacements::ShowAdBreakInterstitial_Ad));
  ops.push_back(Named("Show_Admob_Direct_Interstitial", adformat::kInterstitial, "_Admob_Direct_Interstitial",
                      &AdPlacements::Show_Admob_Direct_Interstitial));
  ops.push_back(Named("Show_Max_Direct_Interstitial", adformat::kInterstitial, "_Max_Direct_Interstitial",
                      &AdPlacements::Show_Max_Direct_Interstitial));
  // Written out and not done through addRows, because that helper ignores the callback and
  // RunRewarded needs it.
  for (const RewardedRow& row : kRewardedRows)
    ops.push_back({row.op, adformat::kRewarded, row.placement, Takes::kCallback,
                   [r = &row](RemoteValues& h, const std::string&, RewardCallback cb) {
                     // The callback is received by value and moved on, so one call of the
                     // operation hands over one callback.
                     h.RunRewarded(*r, std::move(cb));
                   }});
  ops.push_back({"DirectControlled_Rewarded_Ad", adformat::kRewarded, "_DC_Rewarded", Takes::kCallbackAndName,
                 [](RemoteValues& h, const std::string& name, RewardCallback cb) {
                   // The common signature has the name before the callback, while this method
                   // takes the callback first.
                   h.DirectControlled_Rewarded_Ad(std::move(cb), name);
                 }});
  // Listed as taking nothing, because the two test calls bring their own callback,
  // TestRewardedCallBack.
  ops.push_back(Plain("TestRewardedCallMAX", adformat::kRewarded, "", &AdPlacements::TestRewardedCallMAX));
  ops.push_back(
      Plain("TestRewardedCallAdmob", adformat::kRewarded, "", &AdPlacements::TestRewardedCallAdmob));
  return ops;
}

std::span<const PlacementOperation> AdPlacements::Operations() {
  // Built at the first call and not changed afterwards, so the spans returned here and the
  // pointers from FindOperation stay valid while the program runs.
  static const std::vector<PlacementOperation> ops = BuildOperations();
  return ops;
}

const PlacementOperation* AdPlacements::FindOperation(std::string_view op) {
  for (const auto& row : Operations())
    if (op == row.op) return &row;
  return nullptr;
}

}  // namespace game
