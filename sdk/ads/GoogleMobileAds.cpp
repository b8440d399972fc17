/*
 * Simulates the AdMob SDK inside the game: the settings' "AdmobSimulation" record decides how each
 * load and show turns out, and events follow after set delays. The public ad classes are thin
 * fronts over shared state; AdmobSystem holds what is common to them, such as the ad on the
 * screen, the banner list and the reports. A call changes state on the main thread and goes
 * through Raise, which first runs a bookkeeping step there and then the game's handlers on the
 * SDK's own thread while the main thread waits. Show ids and banner generations let a late
 * delivery find out that it is stale. The overlay draws from AdmobSimulator, and its buttons come
 * back through it.
 */
#include "sdk/ads/GoogleMobileAds.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <random>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/script.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "sdk/analytics/GameAnalytics.h"

namespace sdk::admob {

// How one ad unit behaves; the settings' "Default" record, then the unit's own over it.
struct UnitSimulation {
  // The chance of a load being filled, from 0 to 1; Sim clamps what the settings give.
  double FillRate = 1;
  double LatencySeconds = 0.5;
  // Millionths of the currency unit: 2000 is 0.002 USD.
  int64_t RevenueMicros = 2000;
  std::string Currency = "USD";
  // A negative code makes a full-screen load answer with neither an ad nor an error; banners raise
  // it to 0 and do report an error.
  int LoadErrorCode = 3;
  // Used only when the simulated player's policy is to let the show fail.
  int ShowErrorCode = 0;
  bool PaidEvents = true;
  double CollapsibleFillRate = 1;
  std::string RewardType = "coins";
  double RewardAmount = 1;
  template <class V>
  void Visit(V& v) {
    // These strings are the keys looked for in the settings, so a field without a line here keeps
    // its built-in value whatever the settings say.
    v("FillRate", FillRate);
    v("LatencySeconds", LatencySeconds);
    v("RevenueMicros", RevenueMicros);
    v("Currency", Currency);
    v("LoadErrorCode", LoadErrorCode);
    v("ShowErrorCode", ShowErrorCode);
    v("PaidEvents", PaidEvents);
    v("CollapsibleFillRate", CollapsibleFillRate);
    v("RewardType", RewardType);
    v("RewardAmount", RewardAmount);
  }
};

namespace detail {

// Shared by the view, the system's list and the deliveries under way, so the events still exist
// for a handler that runs after the view is gone.
struct BannerState {
  BannerEvents events;
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  uint64_t id = 0;
  // Main thread only from here on.
  bool destroyed = false;
  bool hidden = false;
  bool loaded = false;
  bool collapsible = false;
  // Goes up with each load. Answers, impressions and refreshes carry the number they were made
  // with and leave the view alone when it no longer matches.
  uint64_t generation = 0;
  AdRequest request;
  // Read once, when the view is made; later loads of the same view use these values again.
  UnitSimulation sim;
};

// A loaded ad moves on when it is shown or destroyed and never returns to kLoaded, so one load
// gives at most one show.
enum class Phase { kLoaded, kShowing, kShown, kDestroyed };

// Held by the ad object, by pending deliveries and, while it is on the screen, by the system. A
// show therefore finishes even if the game drops its ad object.
struct FullScreenState {
  FullScreenEvents events;
  std::string unitId;
  AdFormatKind format = AdFormatKind::Interstitial;
  UnitSimulation sim;
  // Main thread.
  Phase phase = Phase::kLoaded;
  // Set at Show on the main thread, called on the SDK's thread after that hand-over.
  std::function<void(Reward)> onReward;
};

BannerEvents& EventsOf(BannerState& s) {
  return s.events;
}
FullScreenEvents& EventsOf(FullScreenState& s) {
  return s.events;
}

}  // namespace detail

namespace {

using detail::BannerState;
using detail::FullScreenState;
using detail::Phase;

constexpr double kEventGap = 0.05;  // s between the steps of one show (open, impression, paid)

struct AdmobSystem : engine::EngineSystem {
  std::unique_ptr<engine::WorkerThread> worker;
  std::mt19937_64 rng;
  bool initStarted = false, initialized = false;
  bool eventsOnMainThread = false;
  RequestConfiguration requestConfiguration;
  std::vector<std::shared_ptr<BannerState>> banners;
  uint64_t nextBannerId = 1;
  std::optional<ShowingFullScreen> showing;
  std::shared_ptr<FullScreenState> showingState;
  // Numbers the shows. A delayed close or reward compares its number with this one, so it can't
  // act on the ad that came after its own.
  uint64_t showId = 0;
  // True from the press on the close button until the close is delivered, so a second press
  // schedules nothing and no reward comes due in between.
  bool closing = false;
  std::vector<UnitReport> units;
  bool inspectorOpen = false;
  std::function<void(const AdError*)> inspectorClosed;
  // Counts handler runs that ended within the time limit, failed ones included; dropped and
  // timed-out ones are left out.
  std::atomic<uint64_t> raised{0};
  SdkEvent<AppState> appState;
  engine::Handle<engine::GameObject> listener;
  AdOverlay overlay;

  AdmobSystem() {
    engine::Engine* e = engine::Engine::Current();
    rng.seed(e->config().seed ^ 0x61646d6f62ull);  // its own stream: ads never shift the game's
  }
  ~AdmobSystem() override {
    if (worker) worker->Stop();
  }

  engine::WorkerThread& Worker() {
    // Made for the first event that has a handler step, so a run without ads starts no thread.
    if (!worker) worker = std::make_unique<engine::WorkerThread>("admob-sdk");
    return *worker;
  }

  const engine::json::Value& Simulation() const {
    // Read from the settings at each call, so a changed value counts from the next use on.
    return engine::Engine::Current()->settings().root()["AdmobSimulation"];
  }
  double Setting(std::string_view key, double fallback) const { return Simulation()[key].asDouble(fallback); }

  // Three layers: the struct's own values, then "Default", then the unit's record, each
  // overwriting just the keys it has. With FillRate 0.5 in "Default" and only LatencySeconds 2 for
  // the unit, the result has a fill rate of 0.5 and a latency of 2 s.
  UnitSimulation Sim(const std::string& unitId) const {
    UnitSimulation sim;
    const engine::json::Value& root = Simulation();
    if (const engine::json::Value* d = root.Find("Default"))
      engine::json::Overwrite(sim, *d, "AdmobSimulation.Default");
    if (const engine::json::Value* units = root.Find("Units"))
      if (const engine::json::Value* u = units->Find(unitId))
        engine::json::Overwrite(sim, *u, "AdmobSimulation.Units." + unitId);
    sim.FillRate = std::clamp(sim.FillRate, 0.0, 1.0);
    sim.LatencySeconds = std::max(0.0, sim.LatencySeconds);
    return sim;
  }

  // Certain outcomes draw no random number, so setting a rate to 0 or 1 also shifts the later
  // draws of the other units.
  bool Roll(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(rng) < rate;
  }

  // Finds the row for this unit and format or adds one. The reference points into a vector and
  // holds only until another row is added, which is why delayed steps look their row up again.
  // Fill rate, latency and revenue are copied in when the row is made.
  UnitReport& Report(const std::string& unitId, AdFormatKind format) {
    for (UnitReport& u : units)
      if (u.unitId == unitId && u.format == format) return u;
    UnitReport u;
    u.unitId = unitId;
    u.format = format;
    UnitSimulation sim = Sim(unitId);
    u.fillRate = sim.FillRate;
    u.latencySeconds = sim.LatencySeconds;
    u.revenueMicros = sim.RevenueMicros;
    units.push_back(u);
    return units.back();
  }

  void Trace(std::string_view event, AdFormatKind format, const std::string& unitId,
             std::string detail = {}) {
    engine::json::Object fields{
        {"network", "Admob"}, {"event", std::string(event)}, {"format", Name(format)}, {"unit", unitId}};
    if (!detail.empty()) fields.emplace_back("detail", std::move(detail));
    engine::Engine::Current()->trace().Record("adsdk", std::move(fields));
  }

  void TraceSdk(std::string_view event, std::string detail = {}) {
    engine::json::Object fields{{"network", "Admob"}, {"event", std::string(event)}};
    if (!detail.empty()) fields.emplace_back("detail", std::move(detail));
    engine::Engine::Current()->trace().Record("adsdk", std::move(fields));
  }

  // Runs `fn` on the SDK's thread while the main thread waits for it.
  void RunOnSdkThread(std::function<void()> fn, const std::string& what) {
    // Shared with the task, because after a timeout the handler goes on and still needs a promise
    // to fulfil when this function has long returned.
    auto done = std::make_shared<std::promise<std::string>>();
    std::future<std::string> finished = done->get_future();
    bool posted = Worker().Post([fn = std::move(fn), done](std::stop_token) {
      std::string error;
      // Whatever a handler throws becomes text, so the promise is set in each case and the main
      // thread doesn't wait out the whole limit for a failed handler.
      try {
        fn();
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "unknown error";
      }
      done->set_value(std::move(error));
    });
    if (!posted) {
      engine::Log::Warning("AdMob SDK is shutting down; " + what + " is dropped");
      return;
    }
    // The limit, 60 s by default and at least 1 ms, frees the game from a handler that itself
    // waits for the main thread. Past it the handler runs alongside the game, and an error it ends
    // with is no longer logged.
    double limit = engine::Engine::Current()->settings().GetDouble("DeliveryTimeoutSeconds", 60);
    if (finished.wait_for(std::chrono::duration<double>(std::max(limit, 0.001))) !=
        std::future_status::ready) {
      engine::Log::Warning("AdMob SDK: a handler of " + what +
                           " is still running; the game goes on without it");
      return;
    }
    std::string error = finished.get();
    raised.fetch_add(1);
    if (!error.empty()) engine::Log::Error("AdMob SDK: a handler of " + what + " failed: " + error);
  }

  // Raises an event `delay` unscaled seconds from now: `onMain` first (the SDK's own
  // bookkeeping; returning false drops the event), then `onSdk` on the SDK's thread.
  void Raise(double delay, std::string what, std::function<bool()> onMain, std::function<void()> onSdk) {
    // Announced and delivered in one go: nothing outside has to answer, only the delay has to
    // pass.
    auto delivery = engine::Deliveries::Announce<bool>(
        delay,
        [this, what, onMain = std::move(onMain), onSdk = std::move(onSdk)](bool) {
          // An empty `onMain` lets the event through, and an empty `onSdk` leaves only the
          // bookkeeping.
          if (onMain && !onMain()) return;
          if (onSdk) RunOnSdkThread(onSdk, what);
        },
        {}, {"AdMob " + what});
    delivery.Deliver(true);
  }

  void EnsureListener();
  void ShowFullScreen(const std::shared_ptr<FullScreenState>& st, std::function<void(Reward)> onReward);
  void ScheduleClose(const std::shared_ptr<FullScreenState>& st, uint64_t id, double delay);
  void ScheduleReward(const std::shared_ptr<FullScreenState>& st, uint64_t id, double delay);
  void FailShow(const std::shared_ptr<FullScreenState>& st, int code, double delay);
  void LoadBanner(const std::shared_ptr<BannerState>& st);
  void BannerImpression(const std::shared_ptr<BannerState>& st, uint64_t generation);
  void SyncOverlay() { overlay.Sync(); }

  // Person-mode rewards come due here; the overlay's countdown follows.
  void OnTweens() override {
    // Only for an ad that a person watches: with a simulated player the rewards were scheduled at
    // the show. rewardEarned is set before scheduling, or the next frame would schedule the reward
    // again.
    if (showing && !showing->answeredByPlayer && showing->format == AdFormatKind::Rewarded &&
        !showing->rewardEarned && !closing) {
      double now = engine::Engine::Current()->clock().unscaledTime;
      if (now - showing->shownAt >= showing->length) {
        showing->rewardEarned = true;
        ScheduleReward(showingState, showId, 0);
      }
    }
    overlay.Tick();
  }
};

// Needs a current engine. Code that may run after the engine is gone has to look the system up
// itself, as ~BannerView does.
AdmobSystem& Sdk() {
  return engine::Engine::Current()->System<AdmobSystem>();
}

// Hears the platform's pause notifications and hands them on as app states.
class AppStateListener : public engine::Component {
 protected:
  // Raised right here on the main thread, not through Raise, so no delay applies and eventsRaised
  // doesn't count it.
  void OnApplicationPause(bool paused) override {
    AppState state = paused ? AppState::Background : AppState::Foreground;
    Sdk().TraceSdk("app-state", Name(state));
    Sdk().appState.Raise(state);
  }
};

// Pause notifications reach components, so the SDK needs an object in the scene. It is kept across
// scene loads and made again if it was lost.
void AdmobSystem::EnsureListener() {
  if (listener) return;
  engine::GameObject* go = engine::GameObject::Create("Google Mobile Ads");
  go->hideFlags(engine::HideFlags::kHideAndDontSave);
  go->AddComponent<AppStateListener>();
  engine::DontDestroyOnLoad(go);
  listener = go;
}

double Now() {
  return engine::Engine::Current()->clock().unscaledTime;
}

LoadAdError MakeLoadError(int code) {
  LoadAdError e;
  e.code = code;
  e.message = LoadErrorText(code);
  return e;
}

AdError MakeShowError(int code) {
  AdError e;
  e.code = code;
  e.message = FullScreenErrorText(code);
  return e;
}

// Decides a load's outcome now (main thread) and answers after the unit's latency.
template <class T>
void LoadFullScreen(const std::string& unitId, AdFormatKind format, const AdRequest&,
                    std::function<void(std::shared_ptr<T>, const LoadAdError*)> callback) {
  AdmobSystem& s = Sdk();
  UnitSimulation sim = s.Sim(unitId);
  bool offline = engine::Application::offline();
  // Offline is tested first, so such a load draws no random number. Its code is 2, "Network
  // error."; otherwise the unit's own applies, 3 or "No fill." by default.
  bool fill = !offline && s.Roll(sim.FillRate);
  int code = offline ? 2 : sim.LoadErrorCode;
  UnitReport& report = s.Report(unitId, format);
  report.loads++;
  report.loadState = "loading";
  s.Trace("load", format, unitId);
  std::shared_ptr<T> ad;
  if (fill) {
    // Made now but handed over only by the callback. It carries its own copy of the simulation
    // values, so its reward and revenue are those of the time of loading.
    ad = std::make_shared<T>(unitId);
    ad->state()->sim = sim;
  }
  s.Raise(
      sim.LatencySeconds, std::string(Name(format)) + " load",
      [&s, unitId, format, fill, code] {
        // Looked up anew: the reference taken above may be stale if the list has grown during the
        // latency.
        UnitReport& r = s.Report(unitId, format);
        if (fill) {
          r.fills++;
          r.loadState = "loaded";
          r.lastError.clear();
        } else {
          r.loadState = "failed";
          r.lastError = code < 0 ? "no ad and no error" : LoadErrorText(code);
        }
        s.Trace(fill ? "loaded" : "load-failed", format, unitId, fill ? "" : r.lastError);
        return true;
      },
      [callback = std::move(callback), ad, fill, code] {
        if (!callback) return;
        if (fill) return callback(ad, nullptr);
        if (code < 0) return callback(nullptr, nullptr);
        // Lives on this stack frame, so the callback has to copy the error if it wants to keep it.
        LoadAdError error = MakeLoadError(code);
        callback(nullptr, &error);
      });
}

// Reports a failure without touching the overlay or the ad's phase; whether the ad is used up is
// decided by the caller.
void AdmobSystem::FailShow(const std::shared_ptr<FullScreenState>& st, int code, double delay) {
  Raise(
      delay, std::string(Name(st->format)) + " failed to show",
      [this, st, code] {
        Trace("failed-to-show", st->format, st->unitId, FullScreenErrorText(code));
        Report(st->unitId, st->format).lastError = FullScreenErrorText(code);
        return true;
      },
      [st, code] { st->events.OnAdFullScreenContentFailed.Raise(MakeShowError(code)); });
}

void AdmobSystem::ShowFullScreen(const std::shared_ptr<FullScreenState>& st,
                                 std::function<void(Reward)> onReward) {
  if (st->phase != Phase::kLoaded) {
    // Shown already or destroyed: the SDK answers with a failure, as the real one does.
    FailShow(st, st->phase == Phase::kDestroyed ? 2 : 1, 0);
    return;
  }
  // Turned down before the phase changes, so this ad stays loaded and can be shown once the screen
  // is free.
  if (showing) {
    FailShow(st, 0, 0);
    return;
  }
  // Set ahead of the failure below, so an ad that the simulated player lets fail is used up as
  // well.
  st->phase = Phase::kShown;
  bool answers = SimulatedPlayer::Answers();
  FullScreenAdPolicy policy = SimulatedPlayer::Policy();
  if (answers && policy.action == FullScreenAdAction::kFail) {
    FailShow(st, st->sim.ShowErrorCode, kEventGap);
    return;
  }
  st->onReward = std::move(onReward);
  // From here on, a close still pending for an earlier show no longer matches and is dropped.
  const uint64_t id = ++showId;
  closing = false;
  ShowingFullScreen view;
  view.format = st->format;
  view.unitId = st->unitId;
  view.shownAt = Now();
  view.length = st->format == AdFormatKind::Rewarded ? Setting("RewardedSeconds", 15)
                                                     : Setting("InterstitialCloseAfterSeconds", 5);
  if (st->format == AdFormatKind::AppOpen) view.length = 0;  // closable at once
  view.answeredByPlayer = answers;
  // The overlay reads `showing` and the report through AdmobSimulator, so the state has to be set
  // before SyncOverlay.
  showing = view;
  showingState = st;
  UnitReport& r = Report(st->unitId, st->format);
  r.loadState = "shown";
  r.impressions++;
  Trace("show", st->format, st->unitId, answers ? SimulatedPlayer::Name(policy.action) : "person");
  SyncOverlay();

  // No bookkeeping step: both events are raised in one task, opened before impression.
  Raise(kEventGap, std::string(Name(st->format)) + " opened", {}, [st] {
    st->events.OnAdFullScreenContentOpened.Raise();
    st->events.OnAdImpressionRecorded.Raise();
  });
  bool paid = st->sim.PaidEvents && !(answers && policy.paid == PaidDelivery::kMissing);
  // One paid event as a rule. A simulated player can make it none or two; a unit with PaidEvents
  // off gives none either way.
  int paidCount = paid ? (answers && policy.paid == PaidDelivery::kTwice ? 2 : 1) : 0;
  for (int i = 0; i < paidCount; ++i) {
    AdValue value{st->sim.Currency, st->sim.RevenueMicros};
    Raise(
        kEventGap * 2, std::string(Name(st->format)) + " paid",
        [st, value] {
          // Analytics hears of the revenue on the main thread, before the game's own paid handler
          // runs.
          GameAnalytics::ReportAdMobImpression(st->unitId, value);
          return true;
        },
        [st, value] { st->events.OnAdPaid.Raise(value); });
  }
  if (!answers) return;  // the person at the window closes it
  double length = view.length;
  // Closed after CloseEarlySeconds, 1 s by default. No reward is scheduled on this path, not even
  // for a rewarded ad.
  if (policy.action == FullScreenAdAction::kClose) {
    ScheduleClose(st, id, Setting("CloseEarlySeconds", 1));
    return;
  }
  if (st->format != AdFormatKind::Rewarded) {
    // At least 0.15 s, so that opened (0.05 s) and paid (0.10 s) come before closed even for an
    // app open ad, whose length is 0.
    ScheduleClose(st, id, std::max(length, kEventGap * 3));
    return;
  }
  // Reward and close share one delay, so their order rests on deliveries due at the same time
  // running in the order they were announced. Keep the order of the calls in each case.
  switch (policy.reward) {
    case RewardDelivery::kBeforeClose:
      ScheduleReward(st, id, length);
      ScheduleClose(st, id, length);
      break;
    case RewardDelivery::kAfterClose:
      ScheduleClose(st, id, length);
      // Half a second past the close: a 15 s video rewards at 15.5 s, when the game has already
      // heard that the ad is closed.
      ScheduleReward(st, id, length + 0.5);
      break;
    case RewardDelivery::kMissing:
      ScheduleClose(st, id, length);
      break;
    case RewardDelivery::kTwice:
      ScheduleReward(st, id, length);
      ScheduleReward(st, id, length);
      ScheduleClose(st, id, length);
      break;
  }
}

// The reward is handed over even if its ad has closed meanwhile; the show id only decides whether
// the ad now on the screen is marked as earned.
void AdmobSystem::ScheduleReward(const std::shared_ptr<FullScreenState>& st, uint64_t id, double delay) {
  Raise(
      delay, "rewarded reward",
      [this, st, id] {
        if (showing && showId == id) showing->rewardEarned = true;
        Trace("reward", st->format, st->unitId);
        return true;
      },
      [st] {
        if (st->onReward) st->onReward(Reward{st->sim.RewardType, st->sim.RewardAmount});
      });
}

void AdmobSystem::ScheduleClose(const std::shared_ptr<FullScreenState>& st, uint64_t id, double delay) {
  Raise(
      delay, std::string(Name(st->format)) + " closed",
      [this, st, id] {
        // Closed once: whoever came first (the person, the simulated player) closed it.
        if (showId != id || !showing) return false;
        // Cleared before the overlay syncs, so the cover goes, and before the closed handler runs,
        // so that the handler can show the next ad at once.
        showing.reset();
        showingState.reset();
        closing = false;
        SyncOverlay();
        Trace("closed", st->format, st->unitId);
        return true;
      },
      [st] { st->events.OnAdFullScreenContentClosed.Raise(); });
}

void AdmobSystem::LoadBanner(const std::shared_ptr<BannerState>& st) {
  // Outdates any earlier load and its refresh, so a view has one chain of refreshes however often
  // LoadAd is called.
  const uint64_t generation = ++st->generation;
  bool offline = engine::Application::offline();
  bool fill = !offline && Roll(st->sim.FillRate);
  bool wantsCollapsible = st->request.Extras.count("collapsible") > 0;
  // Rolled only for a filled request that asks for it: with both rates at 0.5, a quarter of such
  // requests come back collapsible.
  bool collapsible = fill && wantsCollapsible && Roll(st->sim.CollapsibleFillRate);
  int code = offline ? 2 : std::max(0, st->sim.LoadErrorCode);
  // A width of 300 is what marks a medium rectangle, here and wherever else a banner's format is
  // worked out; the places have to agree, or a unit's figures split over two report rows.
  AdFormatKind format = st->size.width == 300 ? AdFormatKind::MediumRectangle : AdFormatKind::Banner;
  UnitReport& report = Report(st->unitId, format);
  report.loads++;
  report.loadState = "loading";
  Trace("load", format, st->unitId, wantsCollapsible ? "collapsible" : "");
  Raise(
      st->sim.LatencySeconds, std::string(Name(format)) + " load",
      [this, st, generation, fill, collapsible, code, format] {
        UnitReport& r = Report(st->unitId, format);
        r.loadState = fill ? "loaded" : "failed";
        if (fill) {
          r.fills++;
          r.lastError.clear();
        } else {
          r.lastError = LoadErrorText(code);
        }
        Trace(fill ? "loaded" : "load-failed", format, st->unitId, fill ? "" : LoadErrorText(code));
        // A stale answer has been counted above and still raises its event, but it must not change
        // the view or start another refresh.
        if (!st->destroyed && generation == st->generation) {
          st->loaded = fill;
          st->collapsible = collapsible;
          SyncOverlay();
          if (fill) BannerImpression(st, generation);
          // Counted from the answer, not the request: with a latency of 0.5 s, loads follow each
          // other every 60.5 s. A failed load is tried again this way too, and a value of 0 or
          // less turns refreshing off.
          double refresh = Setting("BannerRefreshSeconds", 60);
          if (refresh > 0)
            Raise(refresh, "banner refresh",
                  [this, st, generation] {
                    if (!st->destroyed && generation == st->generation) LoadBanner(st);
                    // The refresh itself is no event for the game; the new load raises its own.
                    return false;
                  },
                  {});
        }
        // A load under way answers even for a view destroyed meanwhile, as the real SDK may.
        return true;
      },
      [st, fill, code] {
        if (fill)
          st->events.OnBannerAdLoaded.Raise();
        else
          st->events.OnBannerAdLoadFailed.Raise(MakeLoadError(code));
      });
}

void AdmobSystem::BannerImpression(const std::shared_ptr<BannerState>& st, uint64_t generation) {
  Raise(
      kEventGap, "banner impression",
      [this, st, generation] {
        // Tested at delivery, so a banner hidden, destroyed or loaded again within those 0.05 s
        // gives neither an impression nor revenue.
        if (st->destroyed || st->hidden || generation != st->generation) return false;
        AdFormatKind format = st->size.width == 300 ? AdFormatKind::MediumRectangle : AdFormatKind::Banner;
        Report(st->unitId, format).impressions++;
        if (st->sim.PaidEvents)
          GameAnalytics::ReportAdMobImpression(st->unitId, {st->sim.Currency, st->sim.RevenueMicros});
        return true;
      },
      [st] {
        st->events.OnAdImpressionRecorded.Raise();
        if (st->sim.PaidEvents) st->events.OnAdPaid.Raise(AdValue{st->sim.Currency, st->sim.RevenueMicros});
      });
}

const engine::ScriptCommandRegistration kApp("app", [](engine::ScriptContext&,
                                                       const std::vector<std::string>& a) {
  // Wrong arguments give back the usage text; a command that was carried out gives an empty
  // string.
  if (a.size() != 1 || (a[0] != "background" && a[0] != "foreground"))
    return std::string("usage: app background|foreground");
  AdmobSimulator::SetAppState(a[0] == "background" ? AppState::Background : AppState::Foreground);
  return std::string();
});

}  // namespace

const char* LoadErrorText(int code) {
  switch (code) {
    case 0:
      return "Internal error.";
    case 1:
      return "Invalid request.";
    case 2:
      return "Network error.";
    case 3:
      return "No fill.";
    default:
      return "Unknown error.";
  }
}

// Numbered apart from the load codes: 2 means a network error for a load, but an ad that isn't
// ready here.
const char* FullScreenErrorText(int code) {
  switch (code) {
    case 0:
      return "Internal error: another ad is on the screen or the ad could not be shown.";
    case 1:
      return "The ad has already been shown.";
    case 2:
      return "The ad is not ready.";
    case 3:
      return "The app is not in the foreground.";
    default:
      return "Unknown error.";
  }
}

const char* Name(AdFormatKind f) {
  switch (f) {
    case AdFormatKind::Banner:
      return "banner";
    case AdFormatKind::MediumRectangle:
      return "medium-rectangle";
    case AdFormatKind::Interstitial:
      return "interstitial";
    case AdFormatKind::Rewarded:
      return "rewarded";
    case AdFormatKind::AppOpen:
      return "app-open";
  }
  return "banner";
}

const char* Name(AppState s) {
  return s == AppState::Foreground ? "Foreground" : "Background";
}

// ---- MobileAds ----

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  AdmobSystem& s = Sdk();
  s.EnsureListener();
  s.initStarted = true;
  s.TraceSdk("initialize");
  s.Raise(
      s.Setting("InitializeSeconds", 0.3), "initialisation",
      [&s] {
        // Set just ahead of the callback, so IsInitialized is already true when the game's handler
        // asks.
        s.initialized = true;
        return true;
      },
      [onComplete = std::move(onComplete)] {
        InitializationStatus status;
        status.adapterStatus["com.google.android.gms.ads.MobileAds"] = true;
        if (onComplete) onComplete(status);
      });
}

bool MobileAds::IsInitialized() {
  return Sdk().initialized;
}
void MobileAds::SetRequestConfiguration(const RequestConfiguration& c) {
  Sdk().requestConfiguration = c;
}
void MobileAds::RaiseAdEventsOnUnityMainThread(bool onMainThread) {
  Sdk().eventsOnMainThread = onMainThread;
}

void MobileAds::OpenAdInspector(std::function<void(const AdError*)> onClosed) {
  AdmobSystem& s = Sdk();
  if (!s.initialized) {
    // The refusal comes as a delivery, not from within the call, and runs in the main-thread step;
    // returning false then ends the event.
    s.Raise(0, "ad inspector",
            [onClosed] {
              AdError error;
              error.code = 0;
              error.message = "The Mobile Ads SDK is not initialized.";
              if (onClosed) onClosed(&error);
              return false;
            },
            {});
    return;
  }
  // Closing first gives the earlier caller its callback before the new one takes its place.
  if (s.inspectorOpen) CloseAdInspector();
  s.inspectorOpen = true;
  s.inspectorClosed = std::move(onClosed);
  s.TraceSdk("inspector", "open");
  s.SyncOverlay();
}

void MobileAds::CloseAdInspector() {
  AdmobSystem& s = Sdk();
  if (!s.inspectorOpen) return;
  s.inspectorOpen = false;
  // The callback is taken out and the flag cleared before it is called, so it may open the
  // inspector again. It runs directly on the caller's thread, and null stands for no error.
  auto closed = std::move(s.inspectorClosed);
  s.inspectorClosed = nullptr;
  s.TraceSdk("inspector", "closed");
  s.SyncOverlay();
  if (closed) closed(nullptr);
}

bool MobileAds::AdInspectorOpen() {
  return Sdk().inspectorOpen;
}

SdkEvent<AppState>& AppStateEventNotifier::AppStateChanged() {
  AdmobSystem& s = Sdk();
  // Subscribing is enough to get app states, even for a game that hasn't called Initialize.
  s.EnsureListener();
  return s.appState;
}

// ---- BannerView ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<detail::BannerState>()),
      OnBannerAdLoaded(state_->events.OnBannerAdLoaded),
      OnBannerAdLoadFailed(state_->events.OnBannerAdLoadFailed),
      OnAdImpressionRecorded(state_->events.OnAdImpressionRecorded),
      OnAdClicked(state_->events.OnAdClicked),
      OnAdFullScreenContentOpened(state_->events.OnAdFullScreenContentOpened),
      OnAdFullScreenContentClosed(state_->events.OnAdFullScreenContentClosed),
      OnAdPaid(state_->events.OnAdPaid) {
  // The public events are references into state_, so state_ has to be initialised before them. Ids
  // count up from 1 and are not used again, which lets the overlay tell a new banner from an old
  // one.
  AdmobSystem& s = Sdk();
  state_->unitId = std::move(adUnitId);
  state_->size = size;
  state_->position = position;
  state_->id = s.nextBannerId++;
  state_->sim = s.Sim(state_->unitId);
  s.banners.push_back(state_);
}

// A view dropped without Destroy leaves the screen at the overlay's next frame.
BannerView::~BannerView() {
  // Marked even though the view is going, because pending deliveries keep the state and test this
  // flag.
  state_->destroyed = true;
  // A view can outlive the engine or its ad system, so both are tested here instead of calling
  // Sdk().
  if (engine::Engine* e = engine::Engine::Current())
    if (AdmobSystem* s = e->FindSystem<AdmobSystem>()) std::erase(s->banners, state_);
}

void BannerView::LoadAd(const AdRequest& request) {
  if (state_->destroyed) return;
  // Kept because each refresh asks again with the same extras.
  state_->request = request;
  Sdk().LoadBanner(state_);
}

void BannerView::Show() {
  if (state_->destroyed || !state_->hidden) return;
  state_->hidden = false;
  Sdk().SyncOverlay();
}

void BannerView::Hide() {
  if (state_->destroyed || state_->hidden) return;
  // Hiding only takes the banner off the screen: loads and refreshes go on, and Show brings it
  // back without a new load.
  state_->hidden = true;
  Sdk().SyncOverlay();
}

void BannerView::Destroy() {
  if (state_->destroyed) return;
  state_->destroyed = true;
  AdmobSystem& s = Sdk();
  // Off the list before the sync, so the banner leaves the screen in this call. A repeated Destroy
  // stops at the test above.
  std::erase(s.banners, state_);
  AdFormatKind format = state_->size.width == 300 ? AdFormatKind::MediumRectangle : AdFormatKind::Banner;
  s.Report(state_->unitId, format).loadState = "destroyed";
  s.Trace("destroy", format, state_->unitId);
  s.SyncOverlay();
}

bool BannerView::IsCollapsible() const {
  return state_->collapsible;
}
const std::string& BannerView::GetAdUnitID() const {
  return state_->unitId;
}
AdSize BannerView::GetAdSize() const {
  return state_->size;
}
AdPosition BannerView::GetPosition() const {
  return state_->position;
}

// ---- full-screen ads ----

FullScreenAd::FullScreenAd(std::string adUnitId, AdFormatKind format)
    : state_(std::make_shared<detail::FullScreenState>()),
      OnAdFullScreenContentOpened(state_->events.OnAdFullScreenContentOpened),
      OnAdFullScreenContentClosed(state_->events.OnAdFullScreenContentClosed),
      OnAdFullScreenContentFailed(state_->events.OnAdFullScreenContentFailed),
      OnAdImpressionRecorded(state_->events.OnAdImpressionRecorded),
      OnAdClicked(state_->events.OnAdClicked),
      OnAdPaid(state_->events.OnAdPaid) {
  state_->unitId = std::move(adUnitId);
  state_->format = format;
}

// Dropping the ad object doesn't end a running show, since the system and the deliveries hold the
// state themselves.
FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::CanShowAd() const {
  return state_->phase == Phase::kLoaded;
}

void FullScreenAd::Destroy() {
  if (state_->phase == Phase::kDestroyed) return;
  // Bars any later show. An ad already on the screen stays there until its close is delivered.
  state_->phase = Phase::kDestroyed;
  Sdk().Report(state_->unitId, state_->format).loadState = "destroyed";
}

const std::string& FullScreenAd::GetAdUnitID() const {
  return state_->unitId;
}
AdFormatKind FullScreenAd::format() const {
  return state_->format;
}

void FullScreenAd::ShowFullScreen(std::function<void(Reward)> onReward) {
  Sdk().ShowFullScreen(state_, std::move(onReward));
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
  LoadFullScreen<InterstitialAd>(adUnitId, AdFormatKind::Interstitial, request, std::move(callback));
}
void InterstitialAd::Show() {
  // No reward callback, so a reward delivered for this ad would call nothing.
  ShowFullScreen({});
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
  LoadFullScreen<RewardedAd>(adUnitId, AdFormatKind::Rewarded, request, std::move(callback));
}
void RewardedAd::Show(std::function<void(Reward)> userRewardEarned) {
  ShowFullScreen(std::move(userRewardEarned));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
  LoadFullScreen<AppOpenAd>(adUnitId, AdFormatKind::AppOpen, request, std::move(callback));
}
void AppOpenAd::Show() {
  ShowFullScreen({});
}

// ---- the simulator's side ----

const ShowingFullScreen* AdmobSimulator::fullScreen() {
  AdmobSystem& s = Sdk();
  // Points into the system's own state and is good only until that show ends; use it at once and
  // on the main thread.
  return s.showing ? &*s.showing : nullptr;
}

std::vector<ShowingBanner> AdmobSimulator::banners() {
  std::vector<ShowingBanner> out;
  // In the order the views were made, which the overlay relies on when it compares id lists.
  for (const auto& b : Sdk().banners)
    if (b->loaded && !b->hidden && !b->destroyed)
      out.push_back({b->unitId, b->size, b->position, b->collapsible, b->id});
  return out;
}

std::vector<UnitReport> AdmobSimulator::units() {
  return Sdk().units;
}

void AdmobSimulator::CloseFullScreen() {
  AdmobSystem& s = Sdk();
  if (!s.showing || s.closing) return;
  double elapsed = Now() - s.showing->shownAt;
  // A rewarded or app open ad passes at any time; a rewarded one closed early simply never comes
  // to its reward.
  if (s.showing->format == AdFormatKind::Interstitial && elapsed < s.showing->length) return;  // no close yet
  s.closing = true;
  s.ScheduleClose(s.showingState, s.showId, 0);
}

void AdmobSimulator::ClickFullScreen() {
  AdmobSystem& s = Sdk();
  if (!s.showing) return;
  // Copied, since the ad may have closed before the click is delivered.
  auto st = s.showingState;
  s.Trace("clicked", st->format, st->unitId);
  s.Raise(0, std::string(Name(st->format)) + " clicked", {}, [st] { st->events.OnAdClicked.Raise(); });
}

void AdmobSimulator::ClickBanner(uint64_t bannerId) {
  AdmobSystem& s = Sdk();
  for (const auto& b : s.banners) {
    // An unknown id, or a banner that left the screen since it was drawn, ends the loop without an
    // event.
    if (b->id != bannerId || !b->loaded || b->hidden) continue;
    std::shared_ptr<BannerState> st = b;
    AdFormatKind format = st->size.width == 300 ? AdFormatKind::MediumRectangle : AdFormatKind::Banner;
    s.Trace("clicked", format, st->unitId);
    // The advertiser's page opens over the game and the player comes back.
    s.Raise(
        0, "banner clicked", [st] { return !st->destroyed; },
        [st] {
          st->events.OnAdClicked.Raise();
          st->events.OnAdFullScreenContentOpened.Raise();
        });
    // The time spent on the page is CloseEarlySeconds too, 1 s by default. A view destroyed in
    // between gets no closed event.
    s.Raise(
        s.Setting("CloseEarlySeconds", 1), "banner page closed", [st] { return !st->destroyed; },
        [st] { st->events.OnAdFullScreenContentClosed.Raise(); });
    return;
  }
}

uint64_t AdmobSimulator::eventsRaised() {
  return Sdk().raised.load();
}

void AdmobSimulator::SetAppState(AppState state) {
  // Made before the notification goes out, or there might be no component to hear it.
  Sdk().EnsureListener();
  engine::Application::NotifyPause(state == AppState::Background);
}

}  // namespace sdk::admob
