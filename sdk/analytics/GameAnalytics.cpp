/*
 * Turns analytics calls into records under one backend name and hands them to RecordAnalytics,
 * which writes the file line and the trace record. What gets through depends on state kept with
 * the current engine: design, progression, resource and ad events need Initialize first, and
 * impression reports need a matching subscription instead. Error events pass no gate, so failures
 * during start-up are still recorded. Main thread code calls in directly; nothing is queued here
 * for later, so an event refused by its gate is gone.
 */
#include "sdk/analytics/GameAnalytics.h"

#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "sdk/analytics/backend_log.h"

namespace sdk {

namespace {
// Held as an engine system, so the flags and subscriptions belong to the current engine rather
// than to the process.
struct GAState : engine::EngineSystem {
  bool initialized = false;
  bool maxImpressions = false;
  // The transparent comparator lets find take a string_view without building a std::string for
  // each impression.
  std::set<std::string, std::less<>> admobUnits;
};
// Needs a current engine, since the pointer is used unchecked; IsInitialized tests it first for
// that reason.
GAState& State() {
  return engine::Engine::Current()->System<GAState>();
}
constexpr std::string_view kBackend = "GameAnalytics";

// The SDK refuses events before it runs; the warning names the event so a start-up order
// problem is visible in the log instead of as a silent gap in the reports.
bool Ready(std::string_view kind, std::string_view name) {
  if (State().initialized) return true;
  engine::Log::Warning("GameAnalytics is not initialised yet; " + std::string(kind) + " event \"" +
                       std::string(name) + "\" dropped");
  return false;
}
}  // namespace

const char* GameAnalytics::SeverityName(GAErrorSeverity s) {
  switch (s) {
    case GAErrorSeverity::kDebug:
      return "debug";
    case GAErrorSeverity::kInfo:
      return "info";
    case GAErrorSeverity::kWarning:
      return "warning";
    case GAErrorSeverity::kError:
      return "error";
    case GAErrorSeverity::kCritical:
      return "critical";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; the fallback keeps
  // the result a valid string.
  return "error";
}

const char* GameAnalytics::Name(GAProgressionStatus s) {
  switch (s) {
    case GAProgressionStatus::Start:
      return "Start";
    case GAProgressionStatus::Complete:
      return "Complete";
    case GAProgressionStatus::Fail:
      return "Fail";
  }
  return "Start";
}

const char* GameAnalytics::Name(GAResourceFlowType f) {
  return f == GAResourceFlowType::Source ? "Source" : "Sink";
}

const char* GameAnalytics::Name(GAAdAction a) {
  switch (a) {
    case GAAdAction::Clicked:
      return "Clicked";
    case GAAdAction::Show:
      return "Show";
    case GAAdAction::FailedShow:
      return "FailedShow";
    case GAAdAction::RewardReceived:
      return "RewardReceived";
    case GAAdAction::Request:
      return "Request";
    case GAAdAction::Loaded:
      return "Loaded";
  }
  return "Show";
}

const char* GameAnalytics::Name(GAAdType t) {
  switch (t) {
    case GAAdType::Video:
      return "Video";
    case GAAdType::RewardedVideo:
      return "RewardedVideo";
    case GAAdType::Playable:
      return "Playable";
    case GAAdType::Interstitial:
      return "Interstitial";
    case GAAdType::OfferWall:
      return "OfferWall";
    case GAAdType::Banner:
      return "Banner";
  }
  return "Video";
}

void GameAnalytics::Initialize() {
  auto& s = State();
  if (s.initialized) return;
  // Set before the keys are looked at, so missing keys do not hold events back: a game key with an
  // empty secret records hasKeys as false, and later events still pass Ready.
  s.initialized = true;
  auto& settings = engine::Engine::Current()->settings();
  bool keys = !settings.GetString("GameAnalyticsGameKey").empty() &&
              !settings.GetString("GameAnalyticsSecretKey").empty();
  RecordAnalytics(kBackend, "initialize", "", engine::json::Object{{"hasKeys", keys}});
}

// Can be asked with no engine running; the short circuit then gives false before State is touched.
bool GameAnalytics::IsInitialized() {
  return engine::Engine::Current() && State().initialized;
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
  if (!Ready("design", eventId)) return;
  RecordAnalytics(kBackend, "design", eventId);
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::optional<std::string_view> progression02,
                                        std::optional<int> score) {
  if (!Ready("progression", progression01)) return;
  engine::json::Object params{{"status", Name(status)}};
  // An absent optional leaves its key out altogether, so a score of 0 stays distinct from no
  // score.
  if (progression02) params.emplace_back("progression02", *progression02);
  if (score) params.emplace_back("score", *score);
  RecordAnalytics(kBackend, "progression", progression01, std::move(params));
}

void GameAnalytics::NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount,
                                     std::string_view itemType, std::string_view itemId) {
  if (!Ready("resource", currency)) return;
  RecordAnalytics(kBackend, "resource", currency,
                  engine::json::Object{
                      {"flow", Name(flow)}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
}

void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName,
                               std::string_view adPlacement) {
  // A refused event is named by its placement in the warning, while a recorded one is named by its
  // action.
  if (!Ready("ad", adPlacement)) return;
  RecordAnalytics(
      kBackend, "ad", Name(action),
      engine::json::Object{{"adType", Name(adType)}, {"adSdkName", adSdkName}, {"placement", adPlacement}});
}

void GameAnalytics::SubscribeMaxImpressions() {
  auto& s = State();
  // Keeps the record to one per engine. Its type is the plural "impressions", which marks a
  // subscription; paid reports use "impression".
  if (s.maxImpressions) return;
  s.maxImpressions = true;
  RecordAnalytics(kBackend, "impressions", "MAX");
}

void GameAnalytics::SubscribeAdMobImpressions(std::string_view adUnitId) {
  // emplace copies the id and reports false for one already in the set, so a repeated unit adds no
  // second record.
  if (!State().admobUnits.emplace(adUnitId).second) return;
  RecordAnalytics(kBackend, "impressions", "AdMob", engine::json::Object{{"adUnitId", adUnitId}});
}

void GameAnalytics::ReportMaxImpression(const MaxAdInfo& info) {
  if (!State().maxImpressions) return;
  RecordAnalytics(kBackend, "impression", "MAX",
                  engine::json::Object{{"revenue", info.revenue},
                                       {"network", info.networkName},
                                       {"adUnitId", info.adUnitIdentifier},
                                       {"adFormat", info.adFormat}});
}

void GameAnalytics::ReportAdMobImpression(std::string_view adUnitId, const AdValue& value) {
  auto& units = State().admobUnits;
  // The id must match a subscribed one exactly; other units are skipped without a warning.
  if (units.find(adUnitId) == units.end()) return;
  // The amount goes out unscaled in micros with its currency beside it, whereas the MAX record has
  // revenue and no currency, so the two figures cannot be added as they stand.
  RecordAnalytics(kBackend, "impression", "AdMob",
                  engine::json::Object{{"adUnitId", adUnitId},
                                       {"valueMicros", static_cast<long long>(value.valueMicros)},
                                       {"currency", value.currencyCode}});
}

void GameAnalytics::NewErrorEvent(GAErrorSeverity severity, std::string_view message) {
  RecordAnalytics(kBackend, "error", SeverityName(severity), engine::json::Object{{"message", message}});
}

void GameAnalytics::HandleLog(std::string_view message, std::string_view stackTrace, LogType type) {
  if (type != LogType::kException && type != LogType::kError) return;
  std::string text(message);
  // Message "A" with trace "B" becomes "A", a newline, then "B"; an empty trace adds no trailing
  // newline.
  if (!stackTrace.empty()) {
    text += '\n';
    text += stackTrace;
  }
  // Relies on the filter above having left two types; another type admitted there would be sent as
  // kError.
  NewErrorEvent(type == LogType::kException ? GAErrorSeverity::kCritical : GAErrorSeverity::kError, text);
}

}  // namespace sdk
