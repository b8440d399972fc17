/*
 * Records AppMetrica calls as analytics entries, along two paths. Custom events collect in a
 * buffer held by the engine and are recorded when SendEventsBuffer runs, while revenue and errors
 * are recorded at once and can therefore come before events reported earlier. Activation is a
 * one-time flag that the reporting calls do not check.
 */
#include "sdk/analytics/AppMetrica.h"

#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "sdk/analytics/backend_log.h"

namespace sdk {

namespace {
struct AppMetricaState : engine::EngineSystem {
  bool activated = false;
  std::vector<std::pair<std::string, std::string>> buffer;
};
// Dereferences the current engine without a test, so callers need one; IsActivated checks first
// because it may be asked without an engine.
AppMetricaState& State() {
  return engine::Engine::Current()->System<AppMetricaState>();
}
constexpr std::string_view kBackend = "AppMetrica";
}  // namespace

void AppMetrica::Activate(const AppMetricaConfig& config) {
  auto& s = State();
  // Later calls are ignored together with their configuration, so there is one activation record
  // per engine.
  if (s.activated) return;
  s.activated = true;
  // Only the presence of a key is recorded, which keeps its text out of the log.
  RecordAnalytics(kBackend, "activate", "", engine::json::Object{{"hasApiKey", !config.apiKey.empty()}});
}

bool AppMetrica::IsActivated() {
  return engine::Engine::Current() && State().activated;
}

void AppMetrica::ReportEvent(std::string_view name, std::string_view jsonParams) {
  // The views are copied into strings because the caller's text may be gone by the time the buffer
  // is sent.
  State().buffer.emplace_back(std::string(name), std::string(jsonParams));
}

void AppMetrica::SendEventsBuffer() {
  auto& s = State();
  // The buffer is taken over before anything is recorded, and clear() puts the moved-from vector
  // into a known empty state.
  auto events = std::move(s.buffer);
  s.buffer.clear();
  for (auto& [name, params] : events)
    RecordAnalytics(kBackend, "event", name, engine::json::Object{{"json", params}});
  // The closing record carries the count: three buffered events give three "event" records and
  // then a flush with 3, and an empty buffer gives a flush with 0.
  RecordAnalytics(kBackend, "flush", "", engine::json::Object{{"events", events.size()}});
}

const char* Name(AppMetricaAdType t) {
  switch (t) {
    case AppMetricaAdType::Native:
      return "Native";
    case AppMetricaAdType::Banner:
      return "Banner";
    case AppMetricaAdType::Rewarded:
      return "Rewarded";
    case AppMetricaAdType::Interstitial:
      return "Interstitial";
    case AppMetricaAdType::Mrec:
      return "Mrec";
    case AppMetricaAdType::AppOpen:
      return "AppOpen";
    case AppMetricaAdType::Other:
      return "Other";
  }
  // Reached only by a number cast to the enum that matches none of its values.
  return "Other";
}

void AppMetrica::ReportAdRevenue(const AdRevenue& r) {
  RecordAnalytics(kBackend, "revenue", Name(r.adType),
                  engine::json::Object{{"adRevenue", r.adRevenue},
                                       {"currency", r.currency},
                                       {"adType", Name(r.adType)},
                                       {"adNetwork", r.adNetwork},
                                       {"adUnitId", r.adUnitId},
                                       {"adPlacementName", r.adPlacementName}});
}

void AppMetrica::ReportError(std::string_view condition, std::string_view message,
                             std::string_view stackTrace) {
  RecordAnalytics(kBackend, "error", condition,
                  engine::json::Object{{"message", message}, {"stackTrace", stackTrace}});
}

size_t AppMetrica::bufferedEvents() {
  return State().buffer.size();
}

}  // namespace sdk
