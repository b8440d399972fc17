/*
 * Simulates Firebase's dependency check, analytics and remote config, reading the remote values
 * from a file or over HTTP. The state belongs to the main thread; the dependency-check
 * continuation runs on a worker, and what it passes to OnMainThread is queued in Shared until the
 * main thread drains the queue. Remote values move through three stores: a fetch fills `fetched`,
 * activation copies it to `active`, and GetValue looks in `active` before `defaults`. A fetch
 * therefore changes nothing for readers until ActivateAsync follows it.
 */
#include "sdk/analytics/Firebase.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/http/http.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"
#include "sdk/analytics/backend_log.h"

namespace sdk {

namespace {
constexpr std::string_view kBackend = "Firebase";

// What a continuation on the worker thread shares with the main thread.
struct Shared {
  // Guards forMainThread, which the continuation fills while the main thread may be draining it.
  // The collection flag is atomic instead, so either thread can use it without the lock.
  std::mutex mutex;
  std::vector<std::function<void()>> forMainThread;  // calls made inside a continuation
  std::atomic<bool> collectionEnabled{true};
};

// Set while a dependency-check continuation runs on this (worker) thread.
thread_local Shared* tContinuation = nullptr;

struct FetchResult {
  bool ok = false;
  std::string text;
  std::string error;
};

struct FirebaseState : engine::EngineSystem {
  // Shared ownership lets a running continuation hold this block by itself, whatever happens to
  // the state object.
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::unique_ptr<engine::WorkerThread> worker;

  engine::json::Value defaults = engine::json::Object{};
  engine::json::Value fetched = engine::json::Object{};
  engine::json::Value active = engine::json::Object{};
  // Turns true with the first good fetch and stays true after later failures; until then there is
  // nothing to activate and no cache to answer from.
  bool hasFetched = false;
  double lastFetchTime = 0;
  LastFetchStatus fetchStatus = LastFetchStatus::Pending;

  ~FirebaseState() override {
    if (worker) worker->Stop();
  }

  engine::WorkerThread& Worker() {
    if (!worker) worker = std::make_unique<engine::WorkerThread>("firebase");
    return *worker;
  }

  void RunForMainThread() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(shared->mutex);
      // Swapping under the lock and running the calls after it is released keeps the lock short,
      // so a continuation that is still queuing calls does not wait for them to run. The calls run
      // in the order they were queued.
      work.swap(shared->forMainThread);
    }
    for (auto& fn : work)
      fn();
  }

  // Catches the calls of a continuation that outlived its wait.
  void OnDeliver() override { RunForMainThread(); }
};

FirebaseState& State() {
  return engine::Engine::Current()->System<FirebaseState>();
}

double Latency() {
  return engine::Engine::Current()->settings().GetDouble("FirebaseLatencySeconds", 0.1);
}

// The state the calling thread may touch: the main thread's own, or the one of the
// continuation running here; null on a thread the SDK does not know.
Shared* SharedHere() {
  // A current engine marks the main thread here. The worker has none and relies on tContinuation,
  // which is set only while a continuation runs.
  if (engine::Engine::Current()) return State().shared.get();
  return tContinuation;
}

// Runs `fn` on the main thread: now when called there, else once the continuation returns.
void OnMainThread(std::function<void()> fn) {
  // On the main thread the call runs before this function returns, so its effects are visible to
  // the caller's next line.
  if (engine::Engine::Current()) return fn();
  if (Shared* s = tContinuation) {
    std::lock_guard lock(s->mutex);
    s->forMainThread.push_back(std::move(fn));
    return;
  }
  engine::Log::Warning("Firebase was called from a thread it does not know; the call is dropped");
}

// Answers `then` on the main thread after the SDK's latency.
void Later(FirebaseContinuation then, FirebaseTask task) {
  auto delivery = engine::Deliveries::Announce<FirebaseTask>(Latency(),
                                                             [then](FirebaseTask t) {
                                                               // The continuation is optional, so callers can pass
                                                               // an empty one. It gets the task after the latency,
                                                               // not inside the call that asked for it.
                                                               if (then) then(t);
                                                             },
                                                             {}, {"Firebase call"});
  delivery.Deliver(std::move(task));
}

void Continue(DependencyStatus status, const std::function<void(DependencyStatus)>& continueWith) {
  RecordAnalytics(kBackend, "dependencies", Name(status));
  // The check is recorded even when nobody waits for its result.
  if (!continueWith) return;
  FirebaseState& s = State();
  // The job co-owns the promise, so it can still set it after the main thread has stopped waiting.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::shared_ptr<Shared> shared = s.shared;
  bool posted = s.Worker().Post([shared, status, continueWith, done](std::stop_token) {
    // From here until the reset below, Firebase calls on this thread are recognised as coming from
    // the continuation.
    tContinuation = shared.get();
    try {
      continueWith(status);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Firebase dependency-check continuation failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("Firebase dependency-check continuation failed");
    }
    // Cleared after failures too; otherwise later jobs on this worker would pass as continuations
    // and could use a stale pointer.
    tContinuation = nullptr;
    // Set on success and after a caught exception alike, so a throwing continuation does not hold
    // the main thread for the whole time limit.
    done->set_value();
  });
  if (posted) {
    double limit = engine::Engine::Current()->settings().GetDouble("DeliveryTimeoutSeconds", 60, 0,
                                                                   engine::kMaxDeliveryTimeoutSeconds);
    // The main thread is blocked here, so a continuation that waits for it would stall both until
    // the limit. The floor keeps the wait at one millisecond or more even with a setting of 0.
    if (finished.wait_for(std::chrono::duration<double>(std::max(limit, 0.001))) != std::future_status::ready)
      engine::Log::Warning(
          "Firebase dependency-check continuation is still running; its calls will follow later");
  }
  // Draining right after the wait runs the continuation's calls before Continue returns. After a
  // timeout this takes what is queued so far, and OnDeliver picks up the rest.
  s.RunForMainThread();
}

void FinishFetch(const FetchResult& result, const std::string& origin, const FirebaseContinuation& then) {
  FirebaseState& s = State();
  FirebaseTask task;
  if (result.ok) {
    engine::json::ParseResult parsed = engine::json::Parse(result.text);
    // Text that parses but is not an object, such as a bare number or a list, counts as a failure
    // because GetValue looks values up by key.
    if (parsed.ok && parsed.value.isObject()) {
      s.fetched = std::move(parsed.value);
      s.hasFetched = true;
      // The cache age counts from the arrival of the values, not from the request.
      s.lastFetchTime = engine::Engine::Current()->clock().unscaledTime;
    } else {
      task.isFaulted = true;
      task.error = "the remote values from " + origin + " are not a JSON object";
    }
  } else {
    // A failure leaves `fetched`, `hasFetched` and the fetch time alone, so the last good values
    // can still be activated.
    task.isFaulted = true;
    task.error = result.error;
  }
  // The status is updated before `then` runs, so a continuation that asks for it sees this fetch's
  // outcome.
  s.fetchStatus = task.isFaulted ? LastFetchStatus::Failure : LastFetchStatus::Success;
  RecordAnalytics(kBackend, "remoteconfig", "fetch",
                  engine::json::Object{{"origin", origin}, {"ok", !task.isFaulted}, {"error", task.error}});
  if (then) then(task);
}

void Fetch(double cacheExpirationSeconds, FirebaseContinuation then) {
  FirebaseState& s = State();
  engine::Engine* e = engine::Engine::Current();
  double now = e->clock().unscaledTime;
  // An expiration of zero or less skips the cache. With 3600 and values that arrived at 100, a
  // call at 3000 has an age of 2900 and is answered from the cache, while one at 3700 has an age
  // of 3600, which is not below the limit, and fetches again.
  if (cacheExpirationSeconds > 0 && s.hasFetched && now - s.lastFetchTime < cacheExpirationSeconds) {
    s.fetchStatus = LastFetchStatus::Success;
    RecordAnalytics(kBackend, "remoteconfig", "fetch", engine::json::Object{{"cached", true}, {"ok", true}});
    return Later(std::move(then), {});
  }
  // Stays Pending until FinishFetch replaces it.
  s.fetchStatus = LastFetchStatus::Pending;
  std::string source = e->settings().GetString("FirebaseRemoteSource", "");
  // rfind with position 0 tests for a prefix. Other text is taken as a file path, and an empty
  // setting selects the content file.
  if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) {
    // The redacted form goes into the records and error texts; the full address is used only for
    // the request.
    std::string origin = engine::Http::RedactedUrl(source);
    engine::Http::Get(source, [then, origin](engine::HttpRequest& r) {
      bool ok = r.result() == engine::HttpResult::kSuccess;
      FinishFetch({ok, r.text(), ok ? "" : origin + ": " + r.error()}, origin, then);
    });
    return;
  }
  std::string path = source.empty() ? engine::ContentPath("firebase_remote.json") : source;
  auto delivery = engine::Deliveries::Announce<FetchResult>(
      Latency(), [then, path](FetchResult r) { FinishFetch(r, path, then); },
      [then, path] {
        // When the read gives no answer, the fetch still ends as a failure, so the status leaves
        // Pending and the caller's continuation runs.
        FinishFetch({false, "", "reading " + path + " gave no answer"}, path, then);
      },
      {"Firebase remote values from " + path});
  // File reads are the SDK's work off the main thread.
  if (!s.Worker().Post([delivery, path](std::stop_token) mutable {
        // The worker fills only this local result and hands it over; the state is changed later by
        // FinishFetch.
        FetchResult r;
        r.ok = engine::ReadLocalFile(path, engine::FileKind::kRemoteValues, r.text, &r.error);
        delivery.Deliver(std::move(r));
      }))
    engine::Log::Warning("Firebase: the remote values cannot be read while the SDK shuts down");
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters because tolower is undefined for negative values, which
  // non-ASCII bytes can be where char is signed.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

const char* Name(DependencyStatus s) {
  return s == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

const char* Name(ConsentType t) {
  switch (t) {
    case ConsentType::AnalyticsStorage:
      return "AnalyticsStorage";
    case ConsentType::AdStorage:
      return "AdStorage";
    case ConsentType::AdUserData:
      return "AdUserData";
    case ConsentType::AdPersonalization:
      return "AdPersonalization";
  }
  return "AnalyticsStorage";
}

const char* Name(ConsentStatus s) {
  return s == ConsentStatus::Granted ? "Granted" : "Denied";
}

const char* Name(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
  }
  return "Pending";
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continueWith) {
  FirebaseState& s = State();
  // Any setting other than the exact text "available" simulates a failed check. It is read here,
  // before the job is posted, so the worker needs only the bool.
  bool available =
      engine::Engine::Current()->settings().GetString("FirebaseDependencies", "available") == "available";
  auto delivery = engine::Deliveries::Announce<DependencyStatus>(
      Latency(), [continueWith](DependencyStatus status) { Continue(status, continueWith); },
      [] {
        engine::Log::Warning("Firebase dependency check gave no answer; Firebase stays off for this run");
      },
      {"Firebase dependency check"});
  if (!s.Worker().Post([delivery, available](std::stop_token) mutable {
        delivery.Deliver(available ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
      }))
    engine::Log::Warning("Firebase dependency check cannot start while the SDK shuts down");
}

FirebaseApp* FirebaseApp::DefaultInstance() {
  static FirebaseApp app;
  return &app;
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Shared* s = SharedHere();
  if (!s) {
    engine::Log::Warning("Firebase was called from a thread it does not know; the call is dropped");
    return;
  }
  // The flag changes at once even inside a continuation, so a following analyticsCollectionEnabled
  // already sees it, while the record waits for the main thread.
  s->collectionEnabled.store(enabled);
  OnMainThread([enabled] {
    RecordAnalytics(kBackend, "collection", "", engine::json::Object{{"enabled", enabled}});
  });
}

bool FirebaseAnalytics::analyticsCollectionEnabled() {
  Shared* s = SharedHere();
  // A thread without a known state reads false, so LogEvent does nothing there.
  return s && s->collectionEnabled.load();
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::vector<FirebaseParameter> parameters) {
  // Events logged while collection is off are dropped, not kept for later.
  if (!analyticsCollectionEnabled()) return;
  engine::json::Object params;
  params.reserve(parameters.size());
  for (auto& p : parameters)
    params.emplace_back(std::move(p.name), std::move(p.value));
  RecordAnalytics(kBackend, "event", name, std::move(params));
}

void FirebaseAnalytics::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
  engine::json::Object params;
  // The map yields the types in enum order, whatever order the caller added them in. Types that
  // are not in the map are left out of the record rather than reported as denied.
  for (auto& [type, status] : consent)
    params.emplace_back(Name(type), Name(status));
  RecordAnalytics(kBackend, "consent", "", std::move(params));
}

bool ConfigValue::BooleanValue() const {
  // A Static value reads as false without the warning that an unreadable value gets.
  if (source_ == Source::Static) return false;
  if (value_.isBool()) return value_.asBool();
  // Only 0 and 1 count as booleans; a 2 falls through to the warning and reads as false.
  if (value_.isInt() && (value_.asInt() == 0 || value_.asInt() == 1)) return value_.asInt() == 1;
  if (value_.isString()) {
    // Lowering the text first makes the words case-insensitive, so "YES" and "On" read as true.
    std::string t = Lower(value_.asString());
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
  }
  engine::Log::Warning("Firebase remote value " + engine::json::Write(value_) +
                       " is not a boolean; read as false");
  return false;
}

double ConfigValue::DoubleValue() const {
  if (source_ == Source::Static) return 0;
  if (value_.isNumber()) return value_.asDouble();
  // Empty text is excluded here because strtod would stop at its end straight away and it would
  // pass as a valid 0.
  if (value_.isString() && !value_.asString().empty()) {
    const std::string& t = value_.asString();
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // The whole text has to be consumed: "1.5" ends at position 3 of 3 and gives 1.5, while "1.5x"
    // stops at 3 of 4 and falls through to the warning and 0.
    if (end == t.c_str() + t.size()) return d;
  }
  engine::Log::Warning("Firebase remote value " + engine::json::Write(value_) +
                       " is not a number; read as 0");
  return 0;
}

void FirebaseRemoteConfig::SetDefaultsAsync(engine::json::Object defaults, FirebaseContinuation then) {
  OnMainThread([defaults = std::move(defaults), then = std::move(then)]() mutable {
    // The size is recorded before the next statement moves the object away.
    RecordAnalytics(kBackend, "remoteconfig", "defaults",
                    engine::json::Object{{"keys", static_cast<long long>(defaults.size())}});
    // Replaces the earlier defaults as a whole; keys missing from the new set are gone.
    State().defaults = engine::json::Value(std::move(defaults));
    Later(std::move(then), {});
  });
}

void FirebaseRemoteConfig::FetchAsync(double cacheExpirationSeconds, FirebaseContinuation then) {
  OnMainThread([cacheExpirationSeconds, then = std::move(then)]() mutable {
    Fetch(cacheExpirationSeconds, std::move(then));
  });
}

void FirebaseRemoteConfig::ActivateAsync(FirebaseContinuation then) {
  OnMainThread([then = std::move(then)]() mutable {
    FirebaseState& s = State();
    // The comparison has to come before the copy, which makes both stores equal. `fetched` is
    // kept, so activating again without a new fetch reports changed as false.
    bool changed = s.hasFetched && !(s.active == s.fetched);
    if (s.hasFetched) s.active = s.fetched;
    RecordAnalytics(kBackend, "remoteconfig", "activate", engine::json::Object{{"changed", changed}});
    Later(std::move(then), {});
  });
}

LastFetchStatus FirebaseRemoteConfig::lastFetchStatus() {
  return State().fetchStatus;
}

ConfigValue FirebaseRemoteConfig::GetValue(std::string_view key) {
  FirebaseState& s = State();
  // An activated value hides the default of the same key. With a default of 1 and a fetched 2,
  // this returns 1 until ActivateAsync has run and 2 afterwards.
  if (const engine::json::Value* v = s.active.Find(key)) return {*v, ConfigValue::Source::Remote};
  if (const engine::json::Value* v = s.defaults.Find(key)) return {*v, ConfigValue::Source::Default};
  return {};
}

}  // namespace sdk
