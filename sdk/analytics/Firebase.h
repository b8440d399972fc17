// Stand-in for the Firebase SDK: the dependency check that starts it, Analytics (events,
// consent, the collection switch) and Remote Config (defaults, fetch, activate, typed reads).
//
// Threads, as in the real SDK: the dependency check's continuation runs on the SDK's worker
// thread; every other callback runs on the main thread in a later frame. A continuation may
// switch collection and start Remote Config calls; those calls are taken up on the main
// thread as soon as the continuation returns. Nothing here may be called from any other thread.
//
// Settings: "FirebaseDependencies" ("available", the default, or anything else for a device
// where the check fails), "FirebaseRemoteSource" (a file path or an http:// or https:// URL;
// empty: content/firebase_remote.json), "FirebaseLatencySeconds" (unscaled seconds each
// asynchronous call takes, default 0.1).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace sdk {

enum class DependencyStatus { Available, UnavailableOther };
const char* Name(DependencyStatus status);

// The outcome of one asynchronous call, as its continuation sees it.
struct FirebaseTask {
  bool isCompleted = true;
  bool isFaulted = false;
  bool isCanceled = false;
  std::string error;
};
using FirebaseContinuation = std::function<void(const FirebaseTask&)>;

class FirebaseApp {
 public:
  // Main thread. The check takes "FirebaseLatencySeconds" and is answered in the frame's
  // delivery step; `continueWith` then runs on the SDK's worker thread while the main thread
  // waits for it, so what it sets up is in place at the same point of the same frame in every
  // run. It must not wait for the main thread. Each call checks again.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continueWith);
  // Main thread or a continuation. The default app; the same object every time.
  static FirebaseApp* DefaultInstance();
  const std::string& name() const { return name_; }

 private:
  FirebaseApp() = default;
  std::string name_ = "[DEFAULT]";
};

enum class ConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };
const char* Name(ConsentType type);
const char* Name(ConsentStatus status);

struct FirebaseParameter {
  std::string name;
  engine::json::Value value;  // a string, an integer or a floating-point number
};

class FirebaseAnalytics {
 public:
  // Main thread or a continuation. Collection starts on; events logged while it is off are dropped.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool analyticsCollectionEnabled();
  // Main thread.
  static void LogEvent(std::string_view name, std::vector<FirebaseParameter> parameters = {});
  // Main thread. The whole consent state; it replaces the previous one.
  static void SetConsent(const std::map<ConsentType, ConsentStatus>& consent);
};

enum class LastFetchStatus { Success, Failure, Pending };
const char* Name(LastFetchStatus status);

// One remote value with its typed reads; a value that does not read as the type asked for
// gives false or 0 (with a warning).
class ConfigValue {
 public:
  enum class Source { Static, Default, Remote };
  ConfigValue() = default;
  ConfigValue(engine::json::Value value, Source source) : value_(std::move(value)), source_(source) {}
  Source source() const { return source_; }
  const engine::json::Value& value() const { return value_; }
  // true/false; the texts "true", "1", "yes", "on" and "false", "0", "no", "off" (any case); 1 and 0.
  bool BooleanValue() const;
  // A number, or a text that is one.
  double DoubleValue() const;

 private:
  engine::json::Value value_;
  Source source_ = Source::Static;
};

class FirebaseRemoteConfig {
 public:
  // Main thread or a continuation; `then` runs on the main thread in a later frame.
  static void SetDefaultsAsync(engine::json::Object defaults, FirebaseContinuation then);
  // Fetches the document (a JSON object of key -> value) unless the last successful fetch is
  // younger than `cacheExpirationSeconds` of unscaled time (0: always fetch).
  static void FetchAsync(double cacheExpirationSeconds, FirebaseContinuation then);
  // Makes the last fetched values the active ones.
  static void ActivateAsync(FirebaseContinuation then);
  // Main thread.
  static LastFetchStatus lastFetchStatus();
  // The active value, else the default, else a static value (false, 0, "").
  static ConfigValue GetValue(std::string_view key);
};

}  // namespace sdk
