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
    // string        AdMob banner            ... collapsible after levels  AdMob square            MAX banner                 MAX square
    {"TopLeft", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft, MaxPosition::TopLeft, MaxPosition::TopLeft},
    {"TopCenter", AdmobPosition::Top, AdmobPosition::Top, AdmobPosition::Top, MaxPosition::TopCenter, MaxPosition::TopCenter},
    {"TopRight", AdmobPosition::TopRight, AdmobPosition::Top, AdmobPosition::TopRight, MaxPosition::TopRight, MaxPosition::TopRight},
    {"Center", AdmobPosition::Center, AdmobPosition::Center, AdmobPosition::Center, MaxPosition::Centered, MaxPosition::Centered},
    {"CenterLeft", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft, MaxPosition::CenterLeft, MaxPosition::CenterLeft},
    {"CenterRight", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft, MaxPosition::CenterRight, MaxPosition::CenterRight},
    {"BottomLeft", AdmobPosition::BottomLeft, AdmobPosition::Bottom, AdmobPosition::BottomLeft, MaxPosition::BottomLeft, MaxPosition::BottomLeft},
    {"BottomCenter", AdmobPosition::Bottom, AdmobPosition::Bottom, AdmobPosition::Bottom, MaxPosition::BottomCenter, MaxPosition::BottomCenter},
    {"BottomRight", AdmobPosition::BottomRight, AdmobPosition::Bottom, AdmobPosition::BottomRight, MaxPosition::BottomRight, MaxPosition::BottomRight},
};
constexpr PositionMapping kOtherPosition = {"", AdmobPosition::TopLeft, AdmobPosition::Top, AdmobPosition::TopLeft,
                                            MaxPosition::TopCenter, MaxPosition::TopLeft};

constexpr BannerSizeMapping kBannerSizes[] = {
    {"Banner", AdmobBannerSize::Banner, false},
    {"Adaptive", AdmobBannerSize::AdaptiveLandscape, false},
    {"Smart", AdmobBannerSize::SmartBanner, false},
    {"Collapsible", AdmobBannerSize::Banner, true},
};
constexpr BannerSizeMapping kOtherBannerSize = {"", AdmobBannerSize::Banner, false};

// ---- network choice -----------------------------------------------------------------

// Only the exact "Admob" selects AdMob ("admob" goes to MAX) ...
bool ChoosesAdmob(const std::string& AdType) { return AdType == "Admob"; }
// ... except for app-open ads, where only the exact "MAX" selects MAX.
bool AppOpenChoosesMax(const std::string& AdType) { return AdType == "MAX"; }
const char* NetworkResult(bool admob) { return admob ? "network:Admob" : "network:MAX"; }

// ---- the RAM gate -------------------------------------------------------------------

// A run without its RAM gate shows no ads: the gate is one of the long-lived objects, and a
// device we cannot judge is the one the gate is there to protect.
bool RunRamCheck() {
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  if (!gate) return false;
  gate->Native_RAM_Check();
  return gate->Ram_Ok;
}
bool LastRamResult() {
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  return gate && gate->Ram_Ok;
}

// ---- records that are not a family member -------------------------------------------

BannerPlacement AdBreakBannerRecord(const RemoteValuesLoad& r) {
  const auto& a = r.AdBreak_Interstitial;
  return {a.AdBreakBanner, a.AdBreakBannerType, a.BannerAdSize, a.BannerPosition};
}
BannerPlacement DirectBannerRecord(const char* network) { return {true, network, "Banner", "TopCenter"}; }
SquareBannerPlacement AdBreakSquareBannerRecord(const RemoteValuesLoad& r) {
  const auto& a = r.AdBreak_Interstitial;
  return {a.AdBreakSquareBanner, a.AdBreakSqaureBannerType, a.SquareBannerPosition};
}
InterstitialPlacement RestartRecord(const RewardedPlacement& rec) { return {rec.AdStatus, rec.AdType, false, 0}; }

void TracePlacement(const char* op, const char* format, const std::string& placement, std::string result,
                    engine::json::Object extra = {}) {
  engine::json::Object fields{{"op", op}, {"format", format}, {"placement", placement}, {"result", std::move(result)}};
  for (auto& f : extra) fields.push_back(std::move(f));
  engine::Engine::Current()->trace().Record("placement", std::move(fields));
}

}  // namespace

RemoteValues& AdPlacements::hub() { return static_cast<RemoteValues&>(*this); }

const PositionMapping& AdPlacements::MapPosition(std::string_view position) {
  for (const auto& row : kPositions)
    if (row.name == position) return row;
  return kOtherPosition;
}

const BannerSizeMapping& AdPlacements::Admob_BannerSize(std::string_view AdSize) {
  for (const auto& row : kBannerSizes)
    if (row.name == AdSize) return row;
  return kOtherBannerSize;
}

// ---- the placement operations -------------------------------------------------------

#define FUELRUN_DEFINE_APPOPEN(op, record, name)                           \
  void AdPlacements::op() {                                                \
    [[maybe_unused]] const RemoteValuesLoad& r = hub().LoadRemoteValues;   \
    const AppOpenPlacement& rec = record;                                  \
    RequestAppOpen({#op, adformat::kAppOpen, name}, rec.AdStatus, rec.AdType); \
  }
#define FUELRUN_DEFINE_BANNER(op, record, name)                                             \
  void AdPlacements::op() {                                                                 \
    [[maybe_unused]] const RemoteValuesLoad& r = hub().LoadRemoteValues;                    \
    const BannerPlacement& rec = record;                                                    \
    if (!rec.AdStatus) return TracePlacement(#op, adformat::kBanner, name, "refused:status"); \
    RequestBanner({#op, adformat::kBanner, name}, rec.AdType, rec.AdSize, rec.BannerPosition); \
  }
#define FUELRUN_DEFINE_SQUARE(op, record, name)                                                   \
  void AdPlacements::op() {                                                                       \
    [[maybe_unused]] const RemoteValuesLoad& r = hub().LoadRemoteValues;                          \
    const SquareBannerPlacement& rec = record;                                                    \
    if (!rec.AdStatus) return TracePlacement(#op, adformat::kSquareBanner, name, "refused:status"); \
    RequestSquareBanner({#op, adformat::kSquareBanner, name}, rec.AdType, rec.SqaureBannerPosition); \
  }
#define FUELRUN_DEFINE_INTER(op, record, name)                                                   \
  void AdPlacements::op() {                                                                      \
    [[maybe_unused]] const RemoteValuesLoad& r = hub().LoadRemoteValues;                         \
    const InterstitialPlacement& rec = record;                                                   \
    RequestInterstitial({#op, adformat::kInterstitial, name}, rec.AdStatus, rec.AdType, rec.AdByLevel, \
                        rec.AdByLevelNumber);                                                    \
  }
#define FUELRUN_DEFINE_REWARDED(op, record, name)                                             \
  void AdPlacements::op(RewardCallback callback) {                                            \
    [[maybe_unused]] const RemoteValuesLoad& r = hub().LoadRemoteValues;                      \
    const RewardedPlacement& rec = record;                                                    \
    if (!rec.AdStatus) return TracePlacement(#op, adformat::kRewarded, name, "refused:status"); \
    RequestRewarded({#op, adformat::kRewarded, name}, rec.AdType, std::move(callback));       \
  }
FUELRUN_APPOPEN_OPERATIONS(FUELRUN_DEFINE_APPOPEN)
FUELRUN_BANNER_OPERATIONS(FUELRUN_DEFINE_BANNER)
FUELRUN_SQUAREBANNER_OPERATIONS(FUELRUN_DEFINE_SQUARE)
FUELRUN_INTERSTITIAL_OPERATIONS(FUELRUN_DEFINE_INTER)
FUELRUN_REWARDED_OPERATIONS(FUELRUN_DEFINE_REWARDED)
#undef FUELRUN_DEFINE_APPOPEN
#undef FUELRUN_DEFINE_BANNER
#undef FUELRUN_DEFINE_SQUARE
#undef FUELRUN_DEFINE_INTER
#undef FUELRUN_DEFINE_REWARDED

void AdPlacements::DirectControlled_Interstitial_Ad(const std::string& placementName) {
  const auto& rec = hub().LoadRemoteValues.Interstitial.DirectControlled_Interstitial;
  RequestInterstitial({"DirectControlled_Interstitial_Ad", adformat::kInterstitial, placementName + "_DC_Interstitial"},
                      rec.AdStatus, rec.AdType, rec.AdByLevel, rec.AdByLevelNumber);
}

void AdPlacements::GameCompleteRestart_Interstitial_Ad() {
  const auto& rec = hub().LoadRemoteValues.Rewarded.GameCompleteRestart_Rewarded;
  Request request{"GameCompleteRestart_Interstitial_Ad", adformat::kInterstitial, "GameCompleteRestart_Inter"};
  // The ordinary request's delayed show is this tap's ad; only when a dispatcher gate
  // refused it does the restart button get its ad at once (the adapters' delay gate can
  // still stop that one). Both would be two ads for one tap.
  if (RequestInterstitial(request, rec.AdStatus, rec.AdType, false, 0)) return;
  const engine::json::Object immediate{{"show", "immediate"}};
  if (!rec.AdStatus) return TracePlacement(request.op, request.format, request.placement, "refused:status", immediate);
  if (!LastRamResult()) return TracePlacement(request.op, request.format, request.placement, "refused:ram", immediate);
  bool admob = ChoosesAdmob(rec.AdType);
  ShowInterstitialNow(request, admob, "immediate");
  AppMatricaEvents::Log_AppMatrica_Ad_Event(admob ? Format::Admob_Interstitial : Format::Max_Interstitial,
                                            "GameCompleteRestart_Interstitial");
}

void AdPlacements::DirectControlled_Rewarded_Ad(RewardCallback callback, const std::string& placementName) {
  Request request{"DirectControlled_Rewarded_Ad", adformat::kRewarded, placementName + "_DC_Rewarded"};
  if (!hub().All_Rewarded_Status) return TracePlacement(request.op, request.format, request.placement, "refused:master");
  RequestRewarded(request, hub().LoadRemoteValues.Rewarded.DirectControlled_Rewarded.AdType, std::move(callback));
}

void AdPlacements::ShowAdBreakInterstitial_Ad() {
  const auto& rec = hub().LoadRemoteValues.AdBreak_Interstitial;
  Request request{"ShowAdBreakInterstitial_Ad", adformat::kInterstitial, "AdBreak_Interstitial"};
  if (!rec.AdStatus) {
    TracePlacement(request.op, request.format, request.placement, "refused:status");
  } else if (!RunRamCheck()) {
    TracePlacement(request.op, request.format, request.placement, "refused:ram");
  } else {
    bool admob = ChoosesAdmob(rec.AdType);
    ShowInterstitialNow(request, admob);
    AppMatricaEvents::Log_AppMatrica_Ad_Event(admob ? Format::Admob_Interstitial : Format::Max_Interstitial,
                                              "AdBreak_Interstitial");
  }
  // Shown, refused or failed at the network: the free roam goes on to its next break.
  if (AdBreakPanelHandler* handler = AdBreakPanelHandler::Instance.get()) handler->ResetTimerAdBreak();
}

// ---- dispatchers ----------------------------------------------------------------------

void AdPlacements::Call_AppOpen_Ad(bool AdStatus, const std::string& AdType, const std::string& PlacementName) {
  RequestAppOpen({"Call_AppOpen_Ad", adformat::kAppOpen, PlacementName}, AdStatus, AdType);
}
void AdPlacements::Call_Banner_Ad(const std::string& AdType, const std::string& AdSize,
                                  const std::string& BannerPosition, const std::string& PlacementName) {
  RequestBanner({"Call_Banner_Ad", adformat::kBanner, PlacementName}, AdType, AdSize, BannerPosition);
}
void AdPlacements::Call_Square_Banner_Ad(const std::string& AdType, const std::string& SquareBannerPosition,
                                         const std::string& PlacementName) {
  RequestSquareBanner({"Call_Square_Banner_Ad", adformat::kSquareBanner, PlacementName}, AdType, SquareBannerPosition);
}
void AdPlacements::Call_Interstitial_Ad(bool AdStatus, const std::string& Adtype, const std::string& PlacementName,
                                        bool AdByLevel, int AdByLevelNumber) {
  RequestInterstitial({"Call_Interstitial_Ad", adformat::kInterstitial, PlacementName}, AdStatus, Adtype, AdByLevel,
                      AdByLevelNumber);
}
void AdPlacements::Call_Rewarded_Ad(const std::string& Adtype, RewardCallback callback,
                                    const std::string& PlacementName) {
  RequestRewarded({"Call_Rewarded_Ad", adformat::kRewarded, PlacementName}, Adtype, std::move(callback));
}

void AdPlacements::RequestAppOpen(const Request& q, bool AdStatus, const std::string& AdType) {
  RemoteValues& h = hub();
  if (!h.All_AppOpen_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  h.AppOpen_PlacementName = q.placement;
  if (!AdStatus) return TracePlacement(q.op, q.format, q.placement, "refused:status");
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  if (AppOpenChoosesMax(AdType)) {
    if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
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
  h.Banner_PlacementName = q.placement;
  if (!ramOk) {
    h.DebugLog("Low Ram No Ads");
    return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  }
  if (ChoosesAdmob(AdType)) {
    Hide_All_Banner_Ad();
    const auto& other = h.LoadRemoteValues.Other_Varibles;
    if (other.Collapsible_Banner_AfterLevels && h.User_Current_Level >= other.Collapsible_Banner_Level)
      AdSize = "Collapsible";
    return RequestAdmobBanner(q, AdSize, BannerPosition, false);
  }
  if (h.MAXManager && h.MAXManager->BannerLoaded) {
    Hide_All_Banner_Ad();
    h.Max_Banner_Position = MapPosition(BannerPosition).maxBanner;
    TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
    h.MAXManager->Show_MAX_Banner(h.Max_Banner_Position);
  } else if (h.Show_Banner_FailOver_Ads) {
    Hide_All_Banner_Ad();
    // The fail-over keeps the configured size: the level's collapsible size is AdMob's own choice.
    RequestAdmobBanner(q, AdSize, BannerPosition, true);
    h.DebugLog("Max Banner Not Loaded Till Now. Showing Admob Banner as failOver.");
  } else {
    h.DebugLog("Banner FailOver Is Off.");
    TracePlacement(q.op, q.format, q.placement, "refused:failover");
  }
}

void AdPlacements::RequestAdmobBanner(const Request& q, const std::string& AdSize, const std::string& BannerPosition,
                                      bool failover) {
  RemoteValues& h = hub();
  const BannerSizeMapping& size = Admob_BannerSize(AdSize);
  h.Banner_adSize = size.size;
  h.Collapsible_Banner = size.collapsible;
  const PositionMapping& pos = MapPosition(BannerPosition);
  h.Admob_Banner_adPosition = h.LoadRemoteValues.Other_Varibles.Collapsible_Banner_AfterLevels
                                  ? pos.admobBannerCollapsibleAfterLevels
                                  : pos.admobBanner;
  engine::json::Object extra;
  if (failover) extra.emplace_back("failover", true);
  if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter", std::move(extra));
  TracePlacement(q.op, q.format, q.placement, NetworkResult(true), std::move(extra));
  h.AdmobManager->RequestBannerAd(h.Banner_adSize, h.Admob_Banner_adPosition);
}

void AdPlacements::RequestSquareBanner(const Request& q, const std::string& AdType,
                                       const std::string& SquareBannerPosition) {
  RemoteValues& h = hub();
  if (!h.All_SquareBanners_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  h.SquareBanner_PlacementName = q.placement;
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  Hide_All_SquareBanner_Ad();
  if (ChoosesAdmob(AdType)) {
    h.Admob_SquareBanner_adPosition = MapPosition(SquareBannerPosition).admobSquareBanner;
    if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(true));
    h.AdmobManager->RequestSquareBannerAd(h.Admob_SquareBanner_adPosition);
    return;
  }
  // A network name we do not know still gets a square banner, in the corner.
  h.Max_SquareBanner_Position =
      AdType == "MAX" ? MapPosition(SquareBannerPosition).maxSquareBanner : MaxPosition::TopLeft;
  if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
  TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
  h.MAXManager->ShowMaxSqaureBanner(h.Max_SquareBanner_Position);
}

bool AdPlacements::RequestInterstitial(const Request& q, bool AdStatus, const std::string& Adtype, bool AdByLevel,
                                       int AdByLevelNumber) {
  RemoteValues& h = hub();
  auto refuse = [&q](const char* why) {
    TracePlacement(q.op, q.format, q.placement, why);
    return false;
  };
  if (!h.All_Intersitial_Status) return refuse("refused:master");
  h.Intersitital_PlacementName = q.placement;
  if (AdByLevel && !h.Is_FreeMode && h.User_Current_Level < AdByLevelNumber) return refuse("refused:level");
  if (!RunRamCheck()) return refuse("refused:ram");
  if (!AdStatus) return refuse("refused:status");
  const auto& r = h.LoadRemoteValues;
  h.CheckInternet = r.Other_Varibles.Check_Device_Internet;
  if (r.Initial_GearUpTimerWork.InitialTimer && !h.Initial_GearUp_Complete) return refuse("refused:gearup");
  if (r.DelayAds_Work.DelayTimer && !h.ShowAdNow) return refuse("refused:delay");
  h.Intersitital_Adtype = Adtype;
  h.Intersitital_PlacementName = q.placement;
  if (h.ShowIntersititalPanel) {
    StartDelayedInterstitial(q);
    SwitchInterstitialLoadingPanel(true);
  } else {
    // Without the panel there is nothing to wait for; this holds until the configuration
    // is applied again.
    h.TimeAfterShowAd = 0;
    StartDelayedInterstitial(q);
    SwitchInterstitialLoadingPanel(false);
  }
  return true;
}

void AdPlacements::RequestRewarded(const Request& q, const std::string& Adtype, RewardCallback callback) {
  RemoteValues& h = hub();
  if (!h.All_Rewarded_Status) return TracePlacement(q.op, q.format, q.placement, "refused:master");
  h.Rewarded_PlacementName = q.placement;
  if (!RunRamCheck()) return TracePlacement(q.op, q.format, q.placement, "refused:ram");
  if (ChoosesAdmob(Adtype)) {
    if (!h.AdmobManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(true));
    h.AdmobManager->ShowRewardedAd(std::move(callback));
  } else {
    if (!h.MAXManager) return TracePlacement(q.op, q.format, q.placement, "refused:adapter");
    TracePlacement(q.op, q.format, q.placement, NetworkResult(false));
    h.MAXManager->ShowRewardedAd(std::move(callback));
  }
}

// ---- interstitial shows ---------------------------------------------------------------

void AdPlacements::ShowInterstitialNow(const Request& q, bool admob, const char* show) {
  RemoteValues& h = hub();
  engine::json::Object extra;
  if (show) extra.emplace_back("show", show);
  if (admob ? !h.AdmobManager : !h.MAXManager)
    return TracePlacement(q.op, q.format, q.placement, "refused:adapter", std::move(extra));
  TracePlacement(q.op, q.format, q.placement, NetworkResult(admob), std::move(extra));
  if (admob) h.AdmobManager->ShowInterstitialAd();
  else h.MAXManager->ShowInterstitial();
}

// A scene without the loading panel still gets its ad.
void AdPlacements::SwitchInterstitialLoadingPanel(bool on) {
  InterstitialAdHandler* handler = InterstitialAdHandler::Instance.get();
  if (handler && handler->InterBreakPanel) handler->InterBreakPanel->SetActive(on);
}

void AdPlacements::StartDelayedInterstitial(const Request& q) {
  RemoteValues& h = hub();
  uint64_t id = ++nextShowId_;
  waitingShows_.push_back({id, {}, q.op, q.placement});
  TracePlacement(q.op, q.format, q.placement, "delayed", {{"seconds", h.TimeAfterShowAd}});
  engine::RoutineHandle routine = h.StartRoutine(DelayedInterstitialShow(id, h.TimeAfterShowAd));
  for (auto& w : waitingShows_)
    if (w.id == id) w.routine = routine;
}

// Real time: the loading panel counts down while the game is paused, and the ad must open
// just before the panel closes.
engine::Routine AdPlacements::DelayedInterstitialShow(uint64_t id, float seconds) {
  co_await engine::WaitRealtime(seconds);
  EndDelayedInterstitial(id);
}

// Requests that overlap make one ad, not a queue of them: the first show to come stops
// every other show still waiting, so a burst of taps never plays ads back to back.
void AdPlacements::EndDelayedInterstitial(uint64_t id) {
  RemoteValues& h = hub();
  std::vector<WaitingShow> others = std::exchange(waitingShows_, {});
  Request mine{"", adformat::kInterstitial, ""};
  for (auto it = others.begin(); it != others.end(); ++it) {
    if (it->id != id) continue;
    mine.op = it->op;
    mine.placement = it->placement;
    others.erase(it);
    break;
  }
  // The gate is not measured again: the request already passed it moments ago.
  if (!LastRamResult()) TracePlacement(mine.op, mine.format, mine.placement, "refused:ram");
  else ShowInterstitialNow(mine, ChoosesAdmob(h.Intersitital_Adtype));
  for (const auto& w : others) {
    h.StopRoutine(w.routine);
    TracePlacement(w.op, adformat::kInterstitial, w.placement, "superseded");
  }
}

// ---- other operations -----------------------------------------------------------------

void AdPlacements::Hide_All_Banner_Ad() {
  Hide_Admob_Banner();
  Hide_MAX_Banner();
}
void AdPlacements::Hide_All_SquareBanner_Ad() {
  if (hub().AdmobManager) hub().AdmobManager->DestroySquareBannerAd();
  if (hub().MAXManager) hub().MAXManager->HideMaxSqaureBanner();
}
void AdPlacements::Hide_Admob_Banner() {
  if (hub().AdmobManager) hub().AdmobManager->DestroyBannerAd();
}
void AdPlacements::Hide_MAX_Banner() {
  if (hub().MAXManager) hub().MAXManager->Hide_MAX_Banner();
}

void AdPlacements::ShowAppOpenAd() {
  RemoteValues& h = hub();
  const char* op = "ShowAppOpenAd";
  if (!h.All_AppOpen_Status) return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:master");
  if (!RunRamCheck()) return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:ram");
  if (!h.AdmobManager) return TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, "refused:adapter");
  TracePlacement(op, adformat::kAppOpen, h.AppOpen_PlacementName, NetworkResult(true));
  h.AdmobManager->ShowAppOpenAd();
}

bool AdPlacements::AppOpenFromBackGroundStatus() {
  bool on = hub().LoadRemoteValues.AppOpen.OnPause_AppOpen.AdStatus;
  if (on) AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::AppOpen, "AppOpen_FromBackGround");
  return on;
}

void AdPlacements::Show_Admob_Direct_Interstitial(const std::string& /*PlacementName*/) {
  RemoteValues& h = hub();
  const char* op = "Show_Admob_Direct_Interstitial";
  const char* name = "_Admob_Direct_Interstitial";
  if (!h.All_Intersitial_Status) return TracePlacement(op, adformat::kInterstitial, name, "refused:master");
  if (!RunRamCheck()) return TracePlacement(op, adformat::kInterstitial, name, "refused:ram");
  h.Direct_Interstitial_Call = true;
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
  h.Invoke("ShowDirectMax_AdNow", h.TimeAfterShowAd, [this] { ShowDirectMax_AdNow(); });
}

void AdPlacements::ShowDirectAdmob_AdNow() {
  ShowInterstitialNow({"ShowDirectAdmob_AdNow", adformat::kInterstitial, "_Admob_Direct_Interstitial"}, true);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::Admob_Interstitial, "_Admob_Direct_Interstitial");
}

void AdPlacements::ShowDirectMax_AdNow() {
  ShowInterstitialNow({"ShowDirectMax_AdNow", adformat::kInterstitial, "_Max_Direct_Interstitial"}, false);
  AppMatricaEvents::Log_AppMatrica_Ad_Event(Format::Max_Interstitial, "_Max_Direct_Interstitial");
}

void AdPlacements::TestRewardedCallMAX() {
  RemoteValues& h = hub();
  if (!h.MAXManager) return TracePlacement("TestRewardedCallMAX", adformat::kRewarded, "", "refused:adapter");
  TracePlacement("TestRewardedCallMAX", adformat::kRewarded, "", NetworkResult(false));
  h.MAXManager->ShowRewardedAd([this] { TestRewardedCallBack(); });
}

void AdPlacements::TestRewardedCallAdmob() {
  RemoteValues& h = hub();
  if (!h.AdmobManager) return TracePlacement("TestRewardedCallAdmob", adformat::kRewarded, "", "refused:adapter");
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
  data->TotalEarningGetSet(data->TotalEarningGetSet() + 10);
}

// ---- the operations by name -------------------------------------------------------------

namespace {
using Takes = PlacementOperation::Takes;

#define FUELRUN_ROW(op, format, name) \
  {#op, format, name, Takes::kNothing, [](RemoteValues& h, const std::string&, RewardCallback) { h.op(); }},
#define FUELRUN_APPOPEN_ROW(op, record, name) FUELRUN_ROW(op, adformat::kAppOpen, name)
#define FUELRUN_BANNER_ROW(op, record, name) FUELRUN_ROW(op, adformat::kBanner, name)
#define FUELRUN_SQUARE_ROW(op, record, name) FUELRUN_ROW(op, adformat::kSquareBanner, name)
#define FUELRUN_INTER_ROW(op, record, name) FUELRUN_ROW(op, adformat::kInterstitial, name)
#define FUELRUN_REWARDED_ROW(op, record, name)                                                        \
  {#op, adformat::kRewarded, name, Takes::kCallback,                                                   \
   [](RemoteValues& h, const std::string&, RewardCallback cb) { h.op(std::move(cb)); }},

const PlacementOperation kOperations[] = {
    FUELRUN_APPOPEN_OPERATIONS(FUELRUN_APPOPEN_ROW)
    FUELRUN_ROW(ShowAppOpenAd, adformat::kAppOpen, "")
    FUELRUN_BANNER_OPERATIONS(FUELRUN_BANNER_ROW)
    FUELRUN_ROW(Hide_All_Banner_Ad, adformat::kBanner, "")
    FUELRUN_ROW(Hide_Admob_Banner, adformat::kBanner, "")
    FUELRUN_ROW(Hide_MAX_Banner, adformat::kBanner, "")
    FUELRUN_SQUAREBANNER_OPERATIONS(FUELRUN_SQUARE_ROW)
    FUELRUN_ROW(Hide_All_SquareBanner_Ad, adformat::kSquareBanner, "")
    FUELRUN_INTERSTITIAL_OPERATIONS(FUELRUN_INTER_ROW)
    {"DirectControlled_Interstitial_Ad", adformat::kInterstitial, "_DC_Interstitial", Takes::kPlacementName,
     [](RemoteValues& h, const std::string& name, RewardCallback) { h.DirectControlled_Interstitial_Ad(name); }},
    FUELRUN_ROW(GameCompleteRestart_Interstitial_Ad, adformat::kInterstitial, "GameCompleteRestart_Inter")
    FUELRUN_ROW(ShowAdBreakInterstitial_Ad, adformat::kInterstitial, "AdBreak_Interstitial")
    {"Show_Admob_Direct_Interstitial", adformat::kInterstitial, "_Admob_Direct_Interstitial", Takes::kPlacementName,
     [](RemoteValues& h, const std::string& name, RewardCallback) { h.Show_Admob_Direct_Interstitial(name); }},
    {"Show_Max_Direct_Interstitial", adformat::kInterstitial, "_Max_Direct_Interstitial", Takes::kPlacementName,
     [](RemoteValues& h, const std::string& name, RewardCallback) { h.Show_Max_Direct_Interstitial(name); }},
    FUELRUN_REWARDED_OPERATIONS(FUELRUN_REWARDED_ROW)
    {"DirectControlled_Rewarded_Ad", adformat::kRewarded, "_DC_Rewarded", Takes::kCallbackAndName,
     [](RemoteValues& h, const std::string& name, RewardCallback cb) { h.DirectControlled_Rewarded_Ad(std::move(cb), name); }},
    FUELRUN_ROW(TestRewardedCallMAX, adformat::kRewarded, "")
    FUELRUN_ROW(TestRewardedCallAdmob, adformat::kRewarded, "")
};
#undef FUELRUN_ROW
#undef FUELRUN_APPOPEN_ROW
#undef FUELRUN_BANNER_ROW
#undef FUELRUN_SQUARE_ROW
#undef FUELRUN_INTER_ROW
#undef FUELRUN_REWARDED_ROW
}  // namespace

std::span<const PlacementOperation> AdPlacements::Operations() { return kOperations; }

const PlacementOperation* AdPlacements::FindOperation(std::string_view op) {
  for (const auto& row : kOperations)
    if (op == row.op) return &row;
  return nullptr;
}

}  // namespace game
