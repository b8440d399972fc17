// Where the analytics stand-ins send what a real SDK would send to its servers: one JSON
// line per event into <data dir>/analytics/<backend>.jsonl, and a trace record of kind
// "analytics" ({backend, type, name, params}). URLs among the params are masked (credentials
// and query values). A record that cannot be written (no data folder access, a full disk) is
// counted; the first such loss reaches standard error even with the game's log output off.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/json.h"

namespace sdk {

void RecordAnalytics(std::string_view backend, std::string_view type, std::string_view name,
                     engine::json::Value params = engine::json::Object{});

// Records of the current engine that could not be written to their file (opening counts once
// per record that found no file). Main thread.
size_t AnalyticsWriteErrors();

}  // namespace sdk
