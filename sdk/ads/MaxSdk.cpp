/*
 * Simulates the AppLovin MAX SDK: the static MaxSdk calls act on the current engine's MaxSystem,
 * with outcomes taken from the MaxSimulation settings. Answers that come later go through
 * thread.Raise, which takes a delay, a step that changes state and may return false to drop the
 * event, and a function that raises the event to subscribers. A full-screen ad must be loaded
 * before it is shown, and only one shows at a time; a view must be created before it is shown or
 * moved. MaxSimulator exposes the same state to MaxOverlay, which draws it.
 */
#include "sdk/ads/MaxSdk.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "sdk/ads/MaxOverlay.h"
#include "sdk/ads/SdkThread.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "sdk/analytics/GameAnalytics.h"
#include "sdk/consent/UserMessagingPlatform.h"

namespace sdk::max {

namespace {

constexpr double kEventGap = 0.05;  // s between the steps of one show (displayed, paid)
constexpr size_t kSdkKeyLength = 86;

// How one ad unit behaves. These defaults hold where the settings say nothing; LoadErrorCode and
// ShowErrorCode are names that ErrorCodeNamed turns into codes.
struct UnitSimulation {
  double FillRate = 1;
  double LatencySeconds = 0.5;
  double Revenue = 0.002;
  std::string NetworkName = "AppLovin";
  std::string LoadErrorCode = "NoFill";
  std::string ShowErrorCode = "AdDisplayFailed";
  bool PaidEvents = true;
  template <class V>
  void Visit(V& v) {
    v("FillRate", FillRate);
    v("LatencySeconds", LatencySeconds);
    v("Revenue", Revenue);
    v("NetworkName", NetworkName);
    v("LoadErrorCode", LoadErrorCode);
    v("ShowErrorCode", ShowErrorCode);
    v("PaidEvents", PaidEvents);
  }
};

enum class Kind { Banner, MRec, Interstitial, Rewarded, AppOpen };
// MaxOverlay compares these texts to choose its title and countdown, and showingFormat holds one
// while an ad shows, with empty meaning none. So each must stay non-empty and match the overlay's
// strings.
const char* FormatText(Kind k) {
  switch (k) {
    case Kind::Banner:
      return "BANNER";
    case Kind::MRec:
      return "MREC";
    case Kind::Interstitial:
      return "INTER";
    case Kind::Rewarded:
      return "REWARDED";
    case Kind::AppOpen:
      return "APPOPEN";
  }
  return "BANNER";
}

// Every list of events lives as long as the process, as the SDK's static events do; the
// SDK thread may still raise one while an engine goes away.
struct Callbacks {
  SdkEvent<SdkConfiguration> initialized;
  AdViewEvents banner, mrec;
  FullScreenEvents interstitial, appOpen;
  RewardedEvents rewarded;
};
Callbacks& Events() {
  static Callbacks* callbacks = new Callbacks();  // never destroyed: SDK threads may outlive statics
  return *callbacks;
}

// A new view starts hidden; it appears on screen only when both shown and loaded are true, which
// can come about in either order.
struct AdViewState {
  Kind kind = Kind::Banner;
  std::string unitId;
  AdViewPosition position = AdViewPosition::BottomCenter;
  bool shown = false, loaded = false, loading = false;
  std::vector<std::pair<std::string, std::string>> extras;
};

// ready means that one loaded ad waits to be shown; ShowFullScreen uses it up, and a new load is
// refused while either flag is set.
struct FullScreenState {
  bool loading = false, ready = false;
};

// State of the SDK for one engine, while the event lists in Events() belong to the process. A
// non-empty showingFormat is the mark of a full-screen ad in progress; showingKind keeps its last
// value after the close.
struct MaxSystem : engine::EngineSystem {
  SdkThread thread{"applovin-sdk"};
  std::mt19937_64 rng;
  bool initStarted = false, initialized = false;
  SdkConfiguration config;
  std::optional<bool> hasUserConsent;
  std::vector<std::string> testDevices;
  bool verbose = false, debuggerOpen = false;
  std::map<std::string, AdViewState> views;  // by unit id
  // Keyed by kind as well as unit id, so the same id can be loaded separately as, say, an
  // interstitial and a rewarded ad.
  std::map<std::pair<int, std::string>, FullScreenState> ads;
  std::string showingFormat, showingUnit;
  Kind showingKind = Kind::Interstitial;
  double shownAt = 0, showLength = 0;
  bool personAnswers = false;  // a person at the window closes it
  // Number of the latest show. Delayed steps carry the number they were started with, so a close
  // left over from show 4 cannot end show 5.
  uint64_t showId = 0;
  MaxOverlay overlay;

  void OnTweens() override { overlay.Tick(); }

  // Seeded from the engine's configuration, so the same seed and the same sequence of rolls give
  // the same fills.
  MaxSystem() { rng.seed(engine::Engine::Current()->config().seed ^ 0x6d61786d6178ull); }

  const engine::json::Value& Simulation() const {
    return engine::Engine::Current()->settings().root()["MaxSimulation"];
  }
  double Setting(std::string_view key, double fallback) const { return Simulation()[key].asDouble(fallback); }

  // Built anew on each call, in layers: the defaults above, then Default, then the unit's own
  // entry, which has the last word. Out-of-range values are pulled in: a FillRate of 1.5 becomes 1
  // and a latency of -2 becomes 0.
  UnitSimulation Sim(const std::string& unitId) const {
    UnitSimulation sim;
    const engine::json::Value& root = Simulation();
    if (const engine::json::Value* d = root.Find("Default"))
      engine::json::Overwrite(sim, *d, "MaxSimulation.Default");
    if (const engine::json::Value* units = root.Find("Units"))
      if (const engine::json::Value* u = units->Find(unitId))
        engine::json::Overwrite(sim, *u, "MaxSimulation.Units." + unitId);
    sim.FillRate = std::clamp(sim.FillRate, 0.0, 1.0);
    sim.LatencySeconds = std::max(0.0, sim.LatencySeconds);
    return sim;
  }

  bool Roll(double rate) {
    // Certain outcomes draw no random number, so a unit with a FillRate of 0 or 1 leaves the
    // sequence for the others unchanged.
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(rng) < rate;
  }

  void Trace(std::string_view event, std::string format = {}, std::string unit = {},
             std::string detail = {}) {
    engine::json::Object fields{{"network", "MAX"}, {"event", std::string(event)}};
    if (!format.empty()) fields.emplace_back("format", std::move(format));
    if (!unit.empty()) fields.emplace_back("unit", std::move(unit));
    if (!detail.empty()) fields.emplace_back("detail", std::move(detail));
    engine::Engine::Current()->trace().Record("adsdk", std::move(fields));
  }

  AdInfo Info(Kind kind, const std::string& unitId, const UnitSimulation& sim) const {
    return AdInfo{sim.Revenue, sim.NetworkName, unitId, FormatText(kind)};
  }

  FullScreenEvents& EventsOf(Kind kind) {
    if (kind == Kind::Rewarded) return Events().rewarded;
    return kind == Kind::Interstitial ? Events().interstitial : Events().appOpen;
  }
  AdViewEvents& ViewEventsOf(Kind kind) { return kind == Kind::MRec ? Events().mrec : Events().banner; }

  void LoadFullScreen(Kind kind, const std::string& unitId);
  bool Ready(Kind kind, const std::string& unitId) {
    auto it = ads.find({static_cast<int>(kind), unitId});
    return it != ads.end() && it->second.ready;
  }
  void ShowFullScreen(Kind kind, const std::string& unitId);
  void DisplayFailed(Kind kind, const std::string& unitId, ErrorCode code, double delay);
  void Hidden(Kind kind, const std::string& unitId, uint64_t id, double delay);
  void Rewarded(const std::string& unitId, uint64_t id, double delay, bool onlyWhileShowing = false);
  void CreateView(Kind kind, const std::string& unitId, AdViewPosition position);
  void LoadView(const std::string& unitId);
  void ViewImpression(const std::string& unitId);
  AdViewState* View(const std::string& unitId, Kind kind) {
    auto it = views.find(unitId);
    return it != views.end() && it->second.kind == kind ? &it->second : nullptr;
  }
};

MaxSystem& Sdk() {
  return engine::Engine::Current()->System<MaxSystem>();
}

// The outcome is fixed when the load is asked for; going offline during the latency does not
// change it. If an ad is already waiting or loading, the call is only traced and raises no event.
void MaxSystem::LoadFullScreen(Kind kind, const std::string& unitId) {
  FullScreenState& st = ads[{static_cast<int>(kind), unitId}];
  if (st.loading || st.ready) {
    Trace("load-ignored", FormatText(kind), unitId, st.ready ? "ready" : "loading");
    return;
  }
  UnitSimulation sim = Sim(unitId);
  bool offline = engine::Application::offline();
  // No random number is drawn for an empty id or while offline. The code chosen below matters only
  // if fill is false: an empty id outranks being offline, which outranks the configured error.
  bool fill = !unitId.empty() && !offline && Roll(sim.FillRate);
  ErrorCode code = unitId.empty() ? ErrorCode::AdLoadFailed
                   : offline      ? ErrorCode::NoNetwork
                                  : ErrorCodeNamed(sim.LoadErrorCode);
  st.loading = true;
  Trace("load", FormatText(kind), unitId);
  AdInfo info = Info(kind, unitId, sim);
  thread.Raise(
      sim.LatencySeconds, std::string(FormatText(kind)) + " load",
      [this, kind, unitId, fill, code] {
        // Runs after the latency and before the event, so a handler of OnAdLoadedEvent already
        // finds the ad ready. The lambdas hold copies of unitId, since the caller's string may be
        // gone by then.
        FullScreenState& s = ads[{static_cast<int>(kind), unitId}];
        s.loading = false;
        s.ready = fill;
        Trace(fill ? "loaded" : "load-failed", FormatText(kind), unitId, fill ? "" : Name(code));
        return true;
      },
      [this, kind, unitId, fill, code, info] {
        FullScreenEvents& events = EventsOf(kind);
        if (fill)
          events.OnAdLoadedEvent.Raise(unitId, info);
        else
          events.OnAdLoadFailedEvent.Raise(unitId,
                                           ErrorInfo{code, std::string("Failed to load: ") + Name(code)});
      });
}

void MaxSystem::DisplayFailed(Kind kind, const std::string& unitId, ErrorCode code, double delay) {
  AdInfo info = Info(kind, unitId, Sim(unitId));
  thread.Raise(
      delay, std::string(FormatText(kind)) + " display failed",
      [this, kind, unitId, code] {
        Trace("display-failed", FormatText(kind), unitId, Name(code));
        return true;
      },
      [this, kind, unitId, code, info] {
        EventsOf(kind).OnAdDisplayFailedEvent.Raise(
            unitId, ErrorInfo{code, std::string("Failed to display: ") + Name(code)}, info);
      });
}

// Starts a show and schedules its course at once: displayed, paid, reward and hidden, as the
// policy says. With a person at the window the hidden event is left open until CloseFullScreen.
void MaxSystem::ShowFullScreen(Kind kind, const std::string& unitId) {
  if (!showingFormat.empty()) return DisplayFailed(kind, unitId, ErrorCode::FullscreenAdAlreadyShowing, 0);
  if (!Ready(kind, unitId)) return DisplayFailed(kind, unitId, ErrorCode::FullscreenAdNotReady, 0);
  // Past both checks the ad is used up, even if the policy then makes the show fail; a refusal
  // above leaves a waiting ad ready.
  ads[{static_cast<int>(kind), unitId}].ready = false;
  UnitSimulation sim = Sim(unitId);
  bool person = !SimulatedPlayer::Answers();
  FullScreenAdPolicy policy = person ? FullScreenAdPolicy{} : SimulatedPlayer::Policy();
  if (policy.action == FullScreenAdAction::kFail) {
    Trace("show", FormatText(kind), unitId, "fail");
    return DisplayFailed(kind, unitId, ErrorCodeNamed(sim.ShowErrorCode), kEventGap);
  }
  const uint64_t id = ++showId;
  showingFormat = FormatText(kind);
  showingUnit = unitId;
  showingKind = kind;
  personAnswers = person;
  shownAt = engine::Engine::Current()->clock().unscaledTime;
  Trace("show", FormatText(kind), unitId, person ? "person" : SimulatedPlayer::Name(policy.action));
  // For a rewarded ad this is the time until the reward falls due, for an interstitial the time
  // until it may be closed. An app open ad gets 3 * 0.05 = 0.15 s, just enough room for its
  // events.
  double length = kind == Kind::Rewarded  ? Setting("RewardedSeconds", 15)
                  : kind == Kind::AppOpen ? kEventGap * 3
                                          : Setting("InterstitialCloseAfterSeconds", 5);
  length = std::max(length, 0.0);
  // Displayed, then paid, then the reward and the close: a very short ad keeps that order.
  double gap = std::min(kEventGap, length / 3);
  AdInfo info = Info(kind, unitId, sim);
  // A 15 s ad has a gap of 0.05. For one of 0.06 s the gap is 0.02, so displayed comes at 0.02,
  // paid at 0.04 and the end at 0.06.
  thread.Raise(gap, std::string(FormatText(kind)) + " displayed", {},
               [this, kind, unitId, info] { EventsOf(kind).OnAdDisplayedEvent.Raise(unitId, info); });
  // How many times the paid event is delivered; each delivery also reports the impression to
  // GameAnalytics, so kTwice reports it twice.
  int paid = !sim.PaidEvents || policy.paid == PaidDelivery::kMissing ? 0
             : policy.paid == PaidDelivery::kTwice                    ? 2
                                                                      : 1;
  for (int i = 0; i < paid; ++i)
    thread.Raise(
        gap * 2, std::string(FormatText(kind)) + " revenue paid",
        [this, kind, unitId, info] {
          Trace("revenue-paid", FormatText(kind), unitId);
          GameAnalytics::ReportMaxImpression(info);
          return true;
        },
        [this, kind, unitId, info] { EventsOf(kind).OnAdRevenuePaidEvent.Raise(unitId, info); });
  // Must be set before Sync, which reads the remaining time for the first countdown text.
  showLength = length;
  overlay.Sync();
  if (person) {  // the reward comes due with the video's end; the close waits for the person
    if (kind == Kind::Rewarded) Rewarded(unitId, id, length, true);
    return;
  }
  // An early close ends the show with no reward, whatever policy.reward says, since the reward
  // cases come below.
  if (policy.action == FullScreenAdAction::kClose)
    return Hidden(kind, unitId, id, Setting("CloseEarlySeconds", 1));
  if (kind != Kind::Rewarded) return Hidden(kind, unitId, id, length);
  switch (policy.reward) {
    case RewardDelivery::kBeforeClose:
      // Both are due at the same moment, so putting the reward before the close rests on the order
      // of these two calls.
      Rewarded(unitId, id, length);
      Hidden(kind, unitId, id, length);
      break;
    case RewardDelivery::kAfterClose:
      Hidden(kind, unitId, id, length);
      // With 15 s, hidden comes at 15 and the reward at 15.5. This works because onlyWhileShowing
      // is left false, so the reward step does not ask whether the ad still shows.
      Rewarded(unitId, id, length + 0.5);
      break;
    case RewardDelivery::kMissing:
      Hidden(kind, unitId, id, length);
      break;
    case RewardDelivery::kTwice:
      Rewarded(unitId, id, length);
      Rewarded(unitId, id, length);
      Hidden(kind, unitId, id, length);
      break;
  }
}

// Raises the reward event after the delay. Only the person's path sets onlyWhileShowing: closing a
// 15 s video at 10 s clears showingFormat, so the reward due at 15 is dropped.
void MaxSystem::Rewarded(const std::string& unitId, uint64_t id, double delay, bool onlyWhileShowing) {
  AdInfo info = Info(Kind::Rewarded, unitId, Sim(unitId));
  thread.Raise(
      delay, "REWARDED reward",
      [this, unitId, id, onlyWhileShowing] {
        // A person who closed the video before its end earns nothing.
        if (onlyWhileShowing && (showId != id || showingFormat.empty())) return false;
        Trace("reward", "REWARDED", unitId);
        return true;
      },
      [unitId, info] { Events().rewarded.OnAdReceivedRewardEvent.Raise(unitId, Reward{}, info); });
}

// Ends the show with this id after the delay, and only once: the first step to run clears
// showingFormat, and any other for the same show then returns false and raises nothing.
void MaxSystem::Hidden(Kind kind, const std::string& unitId, uint64_t id, double delay) {
  AdInfo info = Info(kind, unitId, Sim(unitId));
  thread.Raise(
      delay, std::string(FormatText(kind)) + " hidden",
      [this, kind, unitId, id] {
        if (showId != id || showingFormat.empty()) return false;
        // Cleared before Sync, which hides the panel on an empty format, and before the event, so
        // a handler can start the next show.
        showingFormat.clear();
        showingUnit.clear();
        overlay.Sync();
        Trace("hidden", FormatText(kind), unitId);
        return true;
      },
      [this, kind, unitId, info] { EventsOf(kind).OnAdHiddenEvent.Raise(unitId, info); });
}

// Starts over for a unit id already in use: shown, loaded and extras are reset. The view stays
// hidden until ShowView, but its load begins at once.
void MaxSystem::CreateView(Kind kind, const std::string& unitId, AdViewPosition position) {
  AdViewState& v = views[unitId];
  v = AdViewState{};
  v.kind = kind;
  v.unitId = unitId;
  v.position = position;
  Trace("create", FormatText(kind), unitId, Name(position));
  LoadView(unitId);
}

void MaxSystem::LoadView(const std::string& unitId) {
  AdViewState& v = views[unitId];
  UnitSimulation sim = Sim(unitId);
  bool offline = engine::Application::offline();
  bool fill = !unitId.empty() && !offline && Roll(sim.FillRate);
  ErrorCode code = unitId.empty() ? ErrorCode::AdLoadFailed
                   : offline      ? ErrorCode::NoNetwork
                                  : ErrorCodeNamed(sim.LoadErrorCode);
  Kind kind = v.kind;
  v.loading = true;
  AdInfo info = Info(kind, unitId, sim);
  thread.Raise(
      sim.LatencySeconds, std::string(FormatText(kind)) + " load",
      [this, unitId, kind, fill, code] {
        AdViewState* view = View(unitId, kind);
        // Dropped without an event if the id was created anew as the other kind while this load
        // was pending.
        if (!view) return false;
        view->loading = false;
        view->loaded = fill;
        overlay.Sync();
        Trace(fill ? "loaded" : "load-failed", FormatText(kind), unitId, fill ? "" : Name(code));
        // The view was shown before it had loaded, so its impression starts here; ShowView handles
        // the other order.
        if (fill && view->shown) ViewImpression(unitId);
        return true;
      },
      [this, kind, unitId, fill, code, info] {
        AdViewEvents& events = ViewEventsOf(kind);
        if (fill)
          events.OnAdLoadedEvent.Raise(unitId, info);
        else
          events.OnAdLoadFailedEvent.Raise(unitId,
                                           ErrorInfo{code, std::string("Failed to load: ") + Name(code)});
      });
}

// One impression of a shown view, with its revenue.
void MaxSystem::ViewImpression(const std::string& unitId) {
  AdViewState* v = &views[unitId];
  Kind kind = v->kind;
  UnitSimulation sim = Sim(unitId);
  if (!sim.PaidEvents) return;
  AdInfo info = Info(kind, unitId, sim);
  thread.Raise(
      kEventGap, std::string(FormatText(kind)) + " revenue paid",
      [this, unitId, kind, info] {
        AdViewState* view = View(unitId, kind);
        // Checked again after the 0.05 s: a view hidden in between earns nothing.
        if (!view || !view->shown || !view->loaded) return false;
        Trace("revenue-paid", FormatText(kind), unitId);
        GameAnalytics::ReportMaxImpression(info);
        return true;
      },
      [this, kind, unitId, info] { ViewEventsOf(kind).OnAdRevenuePaidEvent.Raise(unitId, info); });
}

void ShowView(Kind kind, const std::string& unitId, bool show) {
  MaxSystem& s = Sdk();
  AdViewState* v = s.View(unitId, kind);
  if (!v) {
    s.Trace(show ? "show-ignored" : "hide-ignored", FormatText(kind), unitId, "not created");
    return;
  }
  // Showing a view that already shows changes nothing, so repeated calls bring no further
  // impression.
  if (v->shown == show) return;
  v->shown = show;
  s.Trace(show ? "view-show" : "view-hide", FormatText(kind), unitId, Name(v->position));
  s.overlay.Sync();
  if (show && v->loaded) s.ViewImpression(unitId);
}

void MoveView(Kind kind, const std::string& unitId, AdViewPosition position) {
  MaxSystem& s = Sdk();
  if (AdViewState* v = s.View(unitId, kind)) {
    v->position = position;
    s.Trace("position", FormatText(kind), unitId, Name(position));
    // The position is part of the overlay's key, so a visible view moves by being rebuilt at its
    // new place.
    s.overlay.Sync();
  }
}

}  // namespace

const char* Name(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified:
      return "Unspecified";
    case ErrorCode::NoFill:
      return "NoFill";
    case ErrorCode::AdLoadFailed:
      return "AdLoadFailed";
    case ErrorCode::AdDisplayFailed:
      return "AdDisplayFailed";
    case ErrorCode::NetworkError:
      return "NetworkError";
    case ErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case ErrorCode::NoNetwork:
      return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case ErrorCode::DontRetry:
      return "DontRetry";
  }
  return "Unspecified";
}

// Reverse of Name, for the codes written in the settings. The match is exact, so "nofill" gives
// Unspecified. A new code needs a place both here and in Name.
ErrorCode ErrorCodeNamed(const std::string& name) {
  for (ErrorCode c :
       {ErrorCode::NoFill, ErrorCode::AdLoadFailed, ErrorCode::AdDisplayFailed, ErrorCode::NetworkError,
        ErrorCode::NetworkTimeout, ErrorCode::NoNetwork, ErrorCode::FullscreenAdAlreadyShowing,
        ErrorCode::FullscreenAdNotReady, ErrorCode::DontRetry})
    if (name == Name(c)) return c;
  return ErrorCode::Unspecified;
}

const char* Name(ConsentFlowUserGeography g) {
  switch (g) {
    case ConsentFlowUserGeography::Unknown:
      return "Unknown";
    case ConsentFlowUserGeography::Gdpr:
      return "Gdpr";
    case ConsentFlowUserGeography::Other:
      return "Other";
  }
  return "Unknown";
}

const char* Name(AdViewPosition p) {
  static constexpr const char* kNames[] = {"TopLeft",    "TopCenter",    "TopRight",
                                           "Centered",   "CenterLeft",   "CenterRight",
                                           "BottomLeft", "BottomCenter", "BottomRight"};
  // The same numbers index the anchors in MaxOverlay; the two tables must keep the same order and
  // the same fallback to centre left.
  int i = static_cast<int>(p);
  return i >= 0 && i < 9 ? kNames[i] : "CenterLeft";
}

SdkEvent<SdkConfiguration>& MaxSdkCallbacks::OnSdkInitializedEvent() {
  return Events().initialized;
}
AdViewEvents& MaxSdkCallbacks::Banner() {
  return Events().banner;
}
AdViewEvents& MaxSdkCallbacks::MRec() {
  return Events().mrec;
}
FullScreenEvents& MaxSdkCallbacks::Interstitial() {
  return Events().interstitial;
}
RewardedEvents& MaxSdkCallbacks::Rewarded() {
  return Events().rewarded;
}
FullScreenEvents& MaxSdkCallbacks::AppOpen() {
  return Events().appOpen;
}

void MaxSdk::InitializeSdk() {
  MaxSystem& s = Sdk();
  if (s.initStarted) {
    s.Trace("initialize-ignored");
    return;
  }
  // Set at the call, not at completion, so a second call during the delay is ignored too.
  s.initStarted = true;
  std::string key = engine::Engine::Current()->settings().GetString("MaxSdkKey");
  // Only the length is checked. With a wrong one initialisation still completes: IsInitialized
  // becomes true, while IsSuccessfullyInitialized in the configuration is false.
  bool keyOk = key.size() == kSdkKeyLength;
  if (!keyOk)
    engine::Log::Error(
        "AppLovin SDK: no valid SDK key in the SDK's configuration (\"MaxSdkKey\", 86 characters)");
  s.Trace("initialize", "", "", keyOk ? "" : "no sdk key");
  // Carries the configuration from the step to the event function, which so raises its own copy
  // and does not read the system's state.
  auto answered = std::make_shared<SdkConfiguration>();
  s.thread.Raise(
      s.Setting("InitializeSeconds", 0.3), "initialisation",
      [&s, keyOk, answered] {
        s.initialized = true;
        s.config.IsSuccessfullyInitialized = keyOk;
        s.config.ConsentFlowUserGeography =
            ump::InConsentRegion() ? ConsentFlowUserGeography::Gdpr : ConsentFlowUserGeography::Other;
        *answered = s.config;
        s.Trace("initialized", "", "", Name(s.config.ConsentFlowUserGeography));
        return true;
      },
      [answered] { Events().initialized.Raise(*answered); });
}

bool MaxSdk::IsInitialized() {
  return Sdk().initialized;
}
SdkConfiguration MaxSdk::GetSdkConfiguration() {
  return Sdk().config;
}

void MaxSdk::SetHasUserConsent(bool consent) {
  MaxSystem& s = Sdk();
  s.hasUserConsent = consent;
  s.Trace("consent", "", "", consent ? "granted" : "denied");
}
bool MaxSdk::HasUserConsent() {
  // Not set and denied both read as false here; the mediation debugger tells them apart.
  return Sdk().hasUserConsent.value_or(false);
}

void MaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
  MaxSystem& s = Sdk();
  s.testDevices = ids;
  s.Trace("test-devices", "", "", std::to_string(ids.size()));
}
void MaxSdk::SetVerboseLogging(bool enabled) {
  Sdk().verbose = enabled;
}
bool MaxSdk::IsVerboseLoggingEnabled() {
  return Sdk().verbose;
}

void MaxSdk::ShowMediationDebugger() {
  MaxSystem& s = Sdk();
  s.debuggerOpen = true;
  s.Trace("debugger", "", "", "open");
  engine::Log::Info("AppLovin mediation debugger: SDK " +
                    std::string(s.initialized ? "initialized" : "not initialized") + ", " +
                    std::to_string(s.views.size() + s.ads.size()) + " ad units, consent " +
                    (s.hasUserConsent ? (*s.hasUserConsent ? "granted" : "denied") : "not set"));
}
void MaxSdk::CloseMediationDebugger() {
  MaxSystem& s = Sdk();
  if (!s.debuggerOpen) return;
  s.debuggerOpen = false;
  s.Trace("debugger", "", "", "closed");
}
bool MaxSdk::MediationDebuggerOpen() {
  return Sdk().debuggerOpen;
}

void MaxSdk::CreateBanner(const std::string& unit, AdViewPosition p) {
  Sdk().CreateView(Kind::Banner, unit, p);
}
void MaxSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) {
  MaxSystem& s = Sdk();
  AdViewState* v = s.View(unit, Kind::Banner);
  if (!v) return;
  s.Trace("extra", "BANNER", unit, key + "=" + value);
  // A key set before keeps its place and takes the new value, so the list holds each key once.
  for (auto& e : v->extras)
    if (e.first == key) {
      e.second = value;
      return;
    }
  v->extras.emplace_back(key, value);
}
void MaxSdk::UpdateBannerPosition(const std::string& unit, AdViewPosition p) {
  MoveView(Kind::Banner, unit, p);
}
void MaxSdk::ShowBanner(const std::string& unit) {
  ShowView(Kind::Banner, unit, true);
}
void MaxSdk::HideBanner(const std::string& unit) {
  ShowView(Kind::Banner, unit, false);
}
void MaxSdk::CreateMRec(const std::string& unit, AdViewPosition p) {
  Sdk().CreateView(Kind::MRec, unit, p);
}
void MaxSdk::UpdateMRecPosition(const std::string& unit, AdViewPosition p) {
  MoveView(Kind::MRec, unit, p);
}
void MaxSdk::ShowMRec(const std::string& unit) {
  ShowView(Kind::MRec, unit, true);
}
void MaxSdk::HideMRec(const std::string& unit) {
  ShowView(Kind::MRec, unit, false);
}

void MaxSdk::LoadInterstitial(const std::string& unit) {
  Sdk().LoadFullScreen(Kind::Interstitial, unit);
}
bool MaxSdk::IsInterstitialReady(const std::string& unit) {
  return Sdk().Ready(Kind::Interstitial, unit);
}
void MaxSdk::ShowInterstitial(const std::string& unit) {
  Sdk().ShowFullScreen(Kind::Interstitial, unit);
}
void MaxSdk::LoadRewardedAd(const std::string& unit) {
  Sdk().LoadFullScreen(Kind::Rewarded, unit);
}
bool MaxSdk::IsRewardedAdReady(const std::string& unit) {
  return Sdk().Ready(Kind::Rewarded, unit);
}
void MaxSdk::ShowRewardedAd(const std::string& unit) {
  Sdk().ShowFullScreen(Kind::Rewarded, unit);
}
void MaxSdk::LoadAppOpenAd(const std::string& unit) {
  Sdk().LoadFullScreen(Kind::AppOpen, unit);
}
bool MaxSdk::IsAppOpenAdReady(const std::string& unit) {
  return Sdk().Ready(Kind::AppOpen, unit);
}
void MaxSdk::ShowAppOpenAd(const std::string& unit) {
  Sdk().ShowFullScreen(Kind::AppOpen, unit);
}

MaxSdkUtils::TcfConsent MaxSdkUtils::GetTcfConsentStatus(int purpose) {
  std::optional<bool> stored = ump::TcfStore::PurposeConsent(purpose);
  if (!stored) return TcfConsent::NotStored;
  return *stored ? TcfConsent::Granted : TcfConsent::Denied;
}

std::vector<MaxAdView> MaxSimulator::adViews() {
  std::vector<MaxAdView> out;
  // The map runs in unit id order, so the overlay's key does not depend on the order in which
  // views were created.
  for (const auto& [unit, v] : Sdk().views)
    out.push_back({unit, v.kind == Kind::MRec, v.position, v.shown, v.loaded, v.extras});
  return out;
}
std::string MaxSimulator::fullScreenFormat() {
  return Sdk().showingFormat;
}
std::string MaxSimulator::fullScreenUnit() {
  return Sdk().showingUnit;
}
double MaxSimulator::fullScreenRemaining() {
  MaxSystem& s = Sdk();
  if (s.showingFormat.empty()) return 0;
  // For an ad shown at 100 with a length of 15, the time 103.5 gives 11.5, which the overlay
  // rounds up to 12. Past the end it stays at 0.
  return std::max(0.0, s.shownAt + s.showLength - engine::Engine::Current()->clock().unscaledTime);
}
// Only a show that waits for a person can be closed. Rewarded and app open ads can be closed at
// once, for a rewarded one at the cost of the reward if it is not yet due; an interstitial only
// after its countdown.
bool MaxSimulator::fullScreenClosable() {
  MaxSystem& s = Sdk();
  return !s.showingFormat.empty() && s.personAnswers &&
         (s.showingKind != Kind::Interstitial || fullScreenRemaining() <= 0);
}
void MaxSimulator::CloseFullScreen() {
  MaxSystem& s = Sdk();
  if (!fullScreenClosable()) return;
  // showingUnit is passed by reference and cleared later by the step, which works because Hidden's
  // lambdas keep copies. A second press before the step runs is queued too, but finds the show
  // over.
  s.Hidden(s.showingKind, s.showingUnit, s.showId, 0);
}
std::vector<std::string> MaxSimulator::testDevices() {
  return Sdk().testDevices;
}
uint64_t MaxSimulator::eventsRaised() {
  return Sdk().thread.raised();
}

}  // namespace sdk::max
