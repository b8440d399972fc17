/*
 * Turns a list of texts into one nested JSON value and reports it to AppMetrica, with a buffer
 * flush at the end of each log call. The list form and the ad-placement form write into the same
 * static string, so each clears it before writing, and the two must not overlap.
 */
#include "game/analytics/AppMatricaEvents.h"

#include "engine/json.h"
#include "sdk/analytics/AppMetrica.h"

namespace game {

namespace {
// One builder shared by every JSON build, as the events are built on the main thread only.
std::string& Builder() {
  static std::string builder;
  return builder;
}
}  // namespace

const char* AppMatricaEvents::Name(AdFormat f) {
  // The order must follow AdFormat's values, 0 to 8, because the cast value is the index.
  static const char* const kNames[] = {"Admob_Banner",   "Max_Banner",         "Admob_SquareBanner",
                                       "Max_MREC",       "Admob_Interstitial", "Max_Interstitial",
                                       "Admob_Rewarded", "Max_Rewarded",       "AppOpen"};
  return kNames[static_cast<int>(f)];
}

const char* AppMatricaEvents::Name(AnalyticsType t) {
  return t == AnalyticsType::Extra ? "Extra" : "GameEvents";
}

std::string AppMatricaEvents::GetJsonFromParams(const std::vector<std::string>& data) {
  std::string& b = Builder();
  b.clear();
  if (data.empty()) return b;
  // Every text but the last opens an object and becomes its key; the last is the innermost value.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    b += '{';
    engine::json::WriteString(b, data[i]);
    b += ':';
  }
  engine::json::WriteString(b, data.back());
  // One closing brace per key: three texts close two objects, a single text none.
  b.append(data.size() - 1, '}');
  return b;
}

void AppMatricaEvents::Log_Design_Event(const std::vector<std::string>& data) {
  if (!data.empty()) sdk::AppMetrica::ReportEvent(Name(AnalyticsType::GameEvents), GetJsonFromParams(data));
  // The flush also runs for an empty list, when no event was added.
  sdk::AppMetrica::SendEventsBuffer();
}

void AppMatricaEvents::Log_Progression_Event(const std::vector<std::string>& data) {
  Log_Design_Event(data);
}

void AppMatricaEvents::Log_AppMatrica_Ad_Event(AdFormat AdType, const std::string& EventName) {
  std::string& b = Builder();
  b.clear();
  b += '{';
  engine::json::WriteString(b, Name(AdType));
  b += ':';
  engine::json::WriteString(b, EventName);
  b += '}';
  sdk::AppMetrica::ReportEvent("Ads_Placements", b);
  sdk::AppMetrica::SendEventsBuffer();
}

}  // namespace game
