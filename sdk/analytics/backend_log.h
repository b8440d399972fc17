// Where the analytics stand-ins send what a real SDK would send to its servers: one JSON
// line per event into <data dir>/analytics/<backend>.jsonl, and a trace record of kind
// "analytics" ({backend, type, name, params}).
#pragma once

#include <string_view>

#include "engine/json.h"

namespace sdk {

void RecordAnalytics(std::string_view backend, std::string_view type, std::string_view name,
                     engine::json::Value params = engine::json::Object{});

}  // namespace sdk
