// Feeds arbitrary text to the ad configuration record, as a hostile or broken remote
// document would arrive. The record must survive anything, and what it writes back must
// read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "game/ads/RemoteValuesLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* engine = [] {
    engine::Log::SetEcho(false);
    return new engine::Engine();
  }();
  (void)engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::RemoteValuesLoad record;
  engine::json::OverwriteFromText(record, text, "RemoteJsonValues");
  engine::json::Value written = engine::json::ToValue(record);
  game::RemoteValuesLoad copy;
  auto back = engine::json::Overwrite(copy, written, "round trip");
  if (!back.ok || back.mismatches != 0 || !(engine::json::ToValue(copy) == written)) std::abort();
  return 0;
}
