/*
 * Fetches the remote configuration, spreads it over the hub's switches, ad ids and timers, and
 * then initialises the ad networks. The wake sequence brings up the services, signs in and
 * subscribes before it fetches; the response then runs ApplyRemoteConfig, which fills
 * LoadRemoteValues and has GetServerPlacementInfoResponse copy it out. Update advances two waits
 * whose flags say when ads may come. The interstitial gate reads the first of them, and
 * ConsumeInterstitialDelay starts that wait over.
 */
#include "game/ads/RemoteValues.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/ads/AdBreakPanelHandler.h"
#include "game/ads/DeviceRamCheck.h"
#include "game/ads/InterstitialAdHandler.h"
#include "game/analytics/FirebaseHandler.h"
#include "sdk/analytics/GameAnalytics.h"
#include "sdk/device/DeviceInfo.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

namespace game {

engine::Handle<RemoteValues> RemoteValues::Instance;
engine::Handle<RateUsPrompt> RemoteValues::RateUsController;

using sdk::RemoteConfigService;

void RemoteValues::Awake() {
  if (!Instance) {
    Instance = this;
    // The adapters reach the hub they serve through this binding, not through Instance.
    if (AdmobManager) AdmobManager->BindHub(this, this);
    if (MAXManager) MAXManager->BindHub(this, this);
  }
  // The hub lives for the whole run whatever the network does: an online step that fails
  // ends the wake sequence before its last step, and the game must still reach the hub.
  engine::DontDestroyOnLoad(gameObject());
  StartRoutine(WakeSequence());
}

void RemoteValues::OnDestroy() {
  if (fetchSubscription_) RemoteConfigService::UnsubscribeFetchCompleted(fetchSubscription_);
  // A second hub never registered itself, so its end must not clear the registration of the first.
  if (Instance.get() == this) Instance = nullptr;
}

// Each step needs the one before it, so a failed operation ends the routine. Offline, all the
// online steps are skipped and only the log setting at the end is applied.
engine::Routine RemoteValues::WakeSequence() {
  // The predicate keeps its own copy of the operation, because it is tested after this lambda has
  // returned and its reference parameter is gone.
  auto await = [](const sdk::ServiceOp& op) { return engine::Until([op] { return op->done; }); };
  auto reachability = engine::Application::internetReachability();
  if (reachability != engine::NetworkReachability::kNotReachable) {
    engine::Log::Info("Initializing services...");
    engine::Log::Info("InitializeServices: Start");
    if (!RemoteConfigService::servicesInitialized()) {
      auto op = RemoteConfigService::InitializeServices();
      co_await await(op);
      if (!op->ok) {
        engine::Log::Error("InitializeServices failed: " + op->error);
        co_return;
      }
    }
    engine::Log::Info("InitializeServices: End");
    engine::Log::Info("Services initialized.");

    engine::Log::Info("Signing in anonymously...");
    engine::Log::Info("SignInAnonymously: Start");
    if (!RemoteConfigService::isSignedIn()) {
      auto op = RemoteConfigService::SignInAnonymously();
      co_await await(op);
      if (!op->ok) {
        engine::Log::Error("SignInAnonymously failed: " + op->error);
        co_return;
      }
    }
    engine::Log::Info("SignInAnonymously: End");
    engine::Log::Info("Sign-in complete.");

    if (RemoteConfigService::available()) {
      engine::Log::Info("Subscribing to FetchCompleted event.");
      engine::Handle<RemoteValues> self = this;
      // Subscribing comes before fetching so that the first response is not missed. The
      // subscription stays until OnDestroy, so later fetches are applied too.
      fetchSubscription_ = RemoteConfigService::SubscribeFetchCompleted([self](const sdk::ConfigResponse&) {
        if (self) self->ApplyRemoteConfig();
      });
      auto op = RemoteConfigService::FetchConfigs(engine::json::Object{}, engine::json::Object{});
      co_await await(op);
      if (!op->ok) {
        engine::Log::Error("FetchConfigs failed: " + op->error);
        co_return;
      }
      engine::Log::Info("Config fetch completed.");
    }
  }
  engine::Log::SetOutputEnabled(ShowDebugLogs);
}

void RemoteValues::Start() {
  engine::Log::Info("ThreadDispatcher init Started.");
  ThreadDispatcher::Initialize();
  engine::Log::Info("ThreadDispatcher init Ended.");
  sdk::GameAnalytics::Initialize();
  sdk::GameAnalytics::SubscribeMaxImpressions();
  // Test ads force the debug log on, whatever ShowDebugLogs was set to.
  if (TestAds) ShowDebugLogs = true;
  // Starting values for the time before a configuration arrives; GetServerPlacementInfoResponse
  // later replaces the two loop flags and the panel switch, but not Direct_Interstitial_Call.
  Direct_Interstitial_Call = false;
  IsCoreGameplayLoop = false;
  Menu_To_Gameplay_Loop = false;
  ShowIntersititalPanel = true;
}

void RemoteValues::ApplyRemoteConfig() {
  engine::Log::Info("Initialize remote call: Start");
  const sdk::RuntimeConfig& config = RemoteConfigService::appConfig();
  CashedConfig = engine::json::Write(config.config);
  // The loop runs over a copy, so a listener may add or remove listeners while it is called.
  // Listeners get the whole configuration as text before LoadRemoteValues changes, so they should
  // read their argument and not the hub's fields.
  for (auto listeners = OnRemoteConfigUpdated; auto& fn : listeners)
    if (fn) fn(CashedConfig);
  // A missing key gives an empty object, not an error. Text that is refused below ends the method
  // before any switch is copied or any network initialised.
  std::string text = config.GetJson("RemoteJsonValues", "{}");
  if (!engine::json::OverwriteFromText(LoadRemoteValues, text)) {
    engine::Log::Error("Initialize remote call: the configuration is not a JSON object; nothing applied");
    return;
  }
  engine::Log::Info("Initialize remote call: Ended");
  // This must precede the initialisation below, because it puts the configured ad ids into the
  // adapters.
  GetServerPlacementInfoResponse();
  engine::Log::Info("Initialize ads: Start");
  if (AdmobManager) AdmobManager->InitializeAdmob();
  if (MAXManager) MAXManager->InitializeAppLovin();
  engine::Log::Info("Initialize ads: End");
}

void RemoteValues::GetServerPlacementInfoResponse() {
  AssignAdIds();
  const auto& sw = LoadRemoteValues.Main_Control_Switch;
  All_AppOpen_Status = sw.All_AppOpen_Status;
  All_Banners_Status = sw.All_Banner_Status;
  All_SquareBanners_Status = sw.All_SquareBanner_Status;
  All_Intersitial_Status = sw.All_Intersitial_Status;
  All_Rewarded_Status = sw.All_Rewarded_Status;
  const auto& fo = LoadRemoteValues.FailOver_Controls;
  Show_Banner_FailOver_Ads = fo.Show_Banner_FailOver_Ads;
  Show_Intersitial_FailOver_Ads = fo.Show_Intersitial_FailOver_Ads;
  Show_Rewarded_FailOver_Ads = fo.Show_Rewarded_FailOver_Ads;
  const auto& other = LoadRemoteValues.Other_Varibles;
  IsCoreGameplayLoop = other.CoreGameplayLoop;
  Menu_To_Gameplay_Loop = other.Menu_To_Gameplay;
  // Set before the timer starts, since StartDelayAdTimer uses this flag to choose between
  // Firebase's duration and the configured one.
  FireBase_Quorl_Ad_Timer = other.FireBase_AB_Test;
  if (!other.FireBase_AB_Test && LoadRemoteValues.DelayAds_Work.DelayTimer) {
    StartDelayAdTimer();
    // The first interstitial does not have to wait: the gate starts open, and the delay counts
    // only after a show has used it up.
    ShowAdNow = true;
  }
  // With the A/B test on, Firebase's values start the timer when they arrive; those that
  // arrived before this configuration start it now, or it would never run this launch.
  if (other.FireBase_AB_Test && LoadRemoteValues.DelayAds_Work.DelayTimer &&
      FirebaseHandler::remoteValuesRead) {
    StartDelayAdTimer();
    ShowAdNow = true;
  }
  if (LoadRemoteValues.Initial_GearUpTimerWork.InitialTimer) StartInitialAdAdTimer();
  ShowIntersititalPanel = LoadRemoteValues.Interstitial_LoadingPanel.ShowPanel;
  // The show is timed slightly ahead of the panel's end: a panel of 3 seconds gives 2.7.
  TimeAfterShowAd = LoadRemoteValues.Interstitial_LoadingPanel.Interstitial_AdTimer - 0.3f;
  if (DeviceRamCheck* gate = DeviceRamCheck::Instance.get()) {
    // The limits go in before the measurement. With both still at 0 any reading would pass, and
    // the gate does not measure again after a pass.
    gate->deviceMemNeeded = other.Min_Total_RAM;
    gate->No_Ads_Threshold = other.Available_RAM_Threshold;
    gate->Native_RAM_Check();
  }
  // What the configuration switched, so a run shows why ads did or did not come.
  engine::Engine::Current()->trace().Record("adconfig",
                                            {{"All_AppOpen_Status", All_AppOpen_Status},
                                             {"All_Banners_Status", All_Banners_Status},
                                             {"All_SquareBanners_Status", All_SquareBanners_Status},
                                             {"All_Intersitial_Status", All_Intersitial_Status},
                                             {"All_Rewarded_Status", All_Rewarded_Status},
                                             {"Show_Banner_FailOver_Ads", Show_Banner_FailOver_Ads},
                                             {"Show_Intersitial_FailOver_Ads", Show_Intersitial_FailOver_Ads},
                                             {"Show_Rewarded_FailOver_Ads", Show_Rewarded_FailOver_Ads},
                                             {"DelayTimer", timerStartedDelayAdTimer},
                                             {"InitialTimer", timerStartedInitialAdTimer},
                                             {"ShowIntersititalPanel", ShowIntersititalPanel},
                                             {"TimeAfterShowAd", TimeAfterShowAd}});
}

// An empty id in the configuration leaves the adapter's own id in place. Test mode holds back the
// AdMob ids only; the MAX ids are copied either way.
void RemoteValues::AssignAdIds() {
  auto copy = [](const std::string& from, std::string& to) {
    if (!from.empty()) to = from;
  };
  const auto& admob = LoadRemoteValues.AdIds.AdmobIds;
  if (!TestAds && AdmobManager) {
    copy(admob.AdmobBannerId, AdmobManager->Admob_Banner_Id);
    copy(admob.AdmobSquareBannerId, AdmobManager->Admob_SquareBanner_Id);
    copy(admob.AdmobIntersitialId, AdmobManager->Admob_Interstitial_Id);
    copy(admob.AdmobRewardedId, AdmobManager->Admob_Rewarded_Id);
    copy(admob.AdmobAppOpenId, AdmobManager->Admob_AppOpen_Id);
  }
  const auto& max = LoadRemoteValues.AdIds.MaxIds;
  if (MAXManager) {
    copy(max.MaxBannerId, MAXManager->BannerAdUnitId);
    copy(max.MaxIntersitialId, MAXManager->InterstitialAdUnitId);
    copy(max.MaxRewardedId, MAXManager->RewardedAdUnitId);
    copy(max.MaxMRecId, MAXManager->MRecAdUnitId);
    copy(max.MaxAppOpenId, MAXManager->AppOpenAdUnitId);
  }
}

// The result is not awaited here. It reaches ApplyRemoteConfig through the subscription made in
// WakeSequence, so without that subscription the hub applies nothing.
void RemoteValues::GetConfigAgain() {
  RemoteConfigService::FetchConfigs(engine::json::Object{}, engine::json::Object{});
}

// With an interval of 5, levels 5, 10 and 15 are due, and so is level 0, because 0 % 5 is 0.
bool RemoteValues::RateUsDue(int level) const {
  const auto& panel = LoadRemoteValues.RateUs_Panel;
  if (!panel.ShowPanel) return false;
  int n = panel.ShowAfterLevel;
  // Testing equality first lets an interval of 0 match level 0; for other levels the zero test
  // below prevents a division by zero.
  if (level == n) return true;
  // In 64 bits: a negative interval counts by its magnitude, INT_MIN included.
  return n != 0 && static_cast<long long>(level) % static_cast<long long>(n) == 0;
}

void RemoteValues::RateUs(int Current_Level_Num) {
  if (!RateUsDue(Current_Level_Num)) return;
  if (RateUsPrompt* prompt = RateUsController.get()) prompt->RateUs();
}

void RemoteValues::DebugLog(const std::string& message) const {
  if (ShowDebugLogs) engine::Log::Info(message);
}

std::optional<std::string> RemoteValues::GetAdvertisingID() {
  if (!GetAndroidContext()) return std::nullopt;
  return sdk::DeviceInfo::GetAdvertisingId();
}

engine::Engine* RemoteValues::GetAndroidContext() {
  return engine::Engine::Current();
}

// Sets the duration but not the elapsed time, so a configuration applied again in mid-run does not
// clear what has been counted. Update counts only while ShowAdNow is false.
void RemoteValues::StartDelayAdTimer() {
  timerStartedDelayAdTimer = true;
  timeToCompleteDelayAdTimer =
      FireBase_Quorl_Ad_Timer ? FirebaseHandler::adTimer : LoadRemoteValues.DelayAds_Work.AdsDelay_Timer;
}

// Begins a full wait: the gate closes, the count returns to 0 and a pending direct call is
// dropped. The duration and the started flag stay, so Update resumes counting at once.
void RemoteValues::ResetDelayAdTimer() {
  ShowAdNow = false;
  currentTimeDelayAdTimer = 0;
  Direct_Interstitial_Call = false;
}

void RemoteValues::StartInitialAdAdTimer() {
  timerStartedInitialAdTimer = true;
  timeToComplete_InitialAdTimer = LoadRemoteValues.Initial_GearUpTimerWork.InitialDelay_Timer;
}

void RemoteValues::ResetInitialAdAdTimer() {
  Initial_GearUp_Complete = false;
  currentTimeInitialAdTimer = 0;
  Direct_Interstitial_Call = false;
}

// Both waits count game time, so they stand still while the time scale is 0. Each stops when its
// flag turns true. With a delay of 30, ShowAdNow turns true on the first frame that brings the sum
// to 30 or more, and the excess is discarded.
void RemoteValues::Update() {
  float dt = engine::Time::deltaTime();
  if (timerStartedDelayAdTimer && !ShowAdNow) {
    currentTimeDelayAdTimer += dt;
    if (currentTimeDelayAdTimer >= timeToCompleteDelayAdTimer) {
      ShowAdNow = true;
      currentTimeDelayAdTimer = 0;
    }
  }
  if (timerStartedInitialAdTimer && !Initial_GearUp_Complete) {
    currentTimeInitialAdTimer += dt;
    if (currentTimeInitialAdTimer >= timeToComplete_InitialAdTimer) {
      Initial_GearUp_Complete = true;
      currentTimeInitialAdTimer = 0;
    }
  }
}

void RemoteValues::Start_FreeMode_RandomAdBreak() {
  // Set ahead of the checks, so free mode counts as on even when no ad break is started.
  Is_FreeMode = true;
  if (!LoadRemoteValues.AdBreak_Interstitial.AdStatus || !All_Intersitial_Status) return;
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  if (!gate) return;
  // Memory is measured again here unless the gate has already passed, so a device refused earlier
  // can qualify now.
  gate->Native_RAM_Check();
  if (gate->Ram_Ok && AdBreakPanelHandler::Instance) AdBreakPanelHandler::Instance->Start_AdBreak_Timer();
}

void RemoteValues::Stop_FreeMode_RandomAdBreak() {
  Is_FreeMode = false;
  if (AdBreakPanelHandler::Instance) AdBreakPanelHandler::Instance->Stop_AdBreak_Timer();
}

// The view is filled from the current fields on each call, so an adapter that needs the latest
// level or switches has to ask again.
AdHubView RemoteValues::AdapterView() const {
  const auto& other = LoadRemoteValues.Other_Varibles;
  const auto& onPause = LoadRemoteValues.AppOpen.OnPause_AppOpen;
  AdHubView v;
  v.TestAds = TestAds;
  v.ShowDebugLogs = ShowDebugLogs;
  v.All_AppOpen_Status = All_AppOpen_Status;
  v.Show_Intersitial_FailOver_Ads = Show_Intersitial_FailOver_Ads;
  v.Show_Rewarded_FailOver_Ads = Show_Rewarded_FailOver_Ads;
  v.Collapsible_Banner = Collapsible_Banner;
  v.Collapsible_Banner_AfterLevels = other.Collapsible_Banner_AfterLevels;
  v.Collapsible_Banner_Level = other.Collapsible_Banner_Level;
  v.User_Current_Level = User_Current_Level;
  v.DelayTimer = LoadRemoteValues.DelayAds_Work.DelayTimer;
  v.OnPause_AppOpen_AdStatus = onPause.AdStatus;
  v.OnPause_AppOpen_AdType = onPause.AdType;
  return v;
}

std::string RemoteValues::PlacementName(AdFormat format) const {
  switch (format) {
    case AdFormat::AppOpen:
      return AppOpen_PlacementName;
    case AdFormat::Banner:
      return Banner_PlacementName;
    case AdFormat::SquareBanner:
      return SquareBanner_PlacementName;
    case AdFormat::Interstitial:
      return Intersitital_PlacementName;
    case AdFormat::Rewarded:
      return Rewarded_PlacementName;
  }
  // Reached only by a value outside the five formats; it yields an empty name.
  return {};
}

void RemoteValues::HideInterstitialLoadingPanel() {
  InterstitialAdHandler* handler = InterstitialAdHandler::Instance.get();
  // Switching the panel off early also runs its OnDisable, which resets the countdown for the next
  // interstitial.
  if (handler && handler->InterBreakPanel) handler->InterBreakPanel->SetActive(false);
}

// Closed only when the delay is configured, its wait is unfinished and no direct call is pending.
// Asking changes nothing; the opening is spent by ConsumeInterstitialDelay.
bool RemoteValues::InterstitialDelayGateOpen() const {
  return !(LoadRemoteValues.DelayAds_Work.DelayTimer && !ShowAdNow && !Direct_Interstitial_Call);
}

void RemoteValues::ConsumeInterstitialDelay() {
  // Only a finished wait is restarted. If a direct interstitial comes 20 seconds into a wait of
  // 30, the count stays at 20 and the gate opens 10 seconds later.
  if (LoadRemoteValues.DelayAds_Work.DelayTimer && ShowAdNow) {
    ShowAdNow = false;
    currentTimeDelayAdTimer = 0;
  }
  // Also while the wait runs: a direct interstitial let through now must not leave the
  // gate open for every later show.
  Direct_Interstitial_Call = false;
}

}  // namespace game
