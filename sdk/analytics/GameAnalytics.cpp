#include "sdk/analytics/GameAnalytics.h"

#include <string>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/settings.h"
#include "sdk/analytics/backend_log.h"

namespace sdk {

namespace {
struct GAState : engine::EngineSystem {
  bool initialized = false;
};
GAState& State() { return engine::Engine::Current()->System<GAState>(); }
constexpr std::string_view kBackend = "GameAnalytics";
}  // namespace

const char* GameAnalytics::SeverityName(GAErrorSeverity s) {
  switch (s) {
    case GAErrorSeverity::kDebug: return "debug";
    case GAErrorSeverity::kInfo: return "info";
    case GAErrorSeverity::kWarning: return "warning";
    case GAErrorSeverity::kError: return "error";
    case GAErrorSeverity::kCritical: return "critical";
  }
  return "error";
}

void GameAnalytics::Initialize() {
  auto& s = State();
  if (s.initialized) return;
  s.initialized = true;
  auto& settings = engine::Engine::Current()->settings();
  bool keys = !settings.GetString("GameAnalyticsGameKey").empty() && !settings.GetString("GameAnalyticsSecretKey").empty();
  RecordAnalytics(kBackend, "initialize", "", engine::json::Object{{"hasKeys", keys}});
}

bool GameAnalytics::IsInitialized() { return engine::Engine::Current() && State().initialized; }

void GameAnalytics::NewErrorEvent(GAErrorSeverity severity, std::string_view message) {
  RecordAnalytics(kBackend, "error", SeverityName(severity), engine::json::Object{{"message", message}});
}

void GameAnalytics::HandleLog(std::string_view message, std::string_view stackTrace, LogType type) {
  if (type != LogType::kException && type != LogType::kError) return;
  std::string text(message);
  if (!stackTrace.empty()) {
    text += '\n';
    text += stackTrace;
  }
  NewErrorEvent(type == LogType::kException ? GAErrorSeverity::kCritical : GAErrorSeverity::kError, text);
}

}  // namespace sdk
