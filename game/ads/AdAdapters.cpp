/*
 * Turns ad calls into trace records and the networks' position and size codes into readable names.
 * The name tables are indexed by the enum's integer value, so they must keep the enums' order and
 * grow with them.
 */
#include "game/ads/AdAdapters.h"

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/trace.h"

namespace game {

void TraceAdCall(const std::string& network, const std::string& call, const std::string& format,
                 const std::string& placement, const std::string& detail) {
  engine::json::Object fields{
      {"network", network}, {"call", call}, {"format", format}, {"placement", placement}};
  // The detail field is left out when empty, so a reader of the trace must not expect it in each
  // record.
  if (!detail.empty()) fields.emplace_back("detail", detail);
  engine::Engine::Current()->trace().Record("ad", std::move(fields));
}

const char* Name(AdmobPosition p) {
  static const char* const kNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                       "BottomLeft", "BottomRight", "Center"};
  // TopLeft is 2 and so reads the third entry; only declared enumerators are valid input.
  return kNames[static_cast<int>(p)];
}
const char* Name(MaxPosition p) {
  static const char* const kNames[] = {"TopLeft",    "TopCenter",    "TopRight",
                                       "Centered",   "CenterLeft",   "CenterRight",
                                       "BottomLeft", "BottomCenter", "BottomRight"};
  return kNames[static_cast<int>(p)];
}
const char* Name(AdmobBannerSize s) {
  static const char* const kNames[] = {"Banner", "SmartBanner", "AdaptiveLandscape"};
  return kNames[static_cast<int>(s)];
}

}  // namespace game
