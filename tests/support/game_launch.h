// A test launch of the game through the runner: its own data directory, the trace kept in
// memory, logs kept off standard error.
#pragma once

#include <cstdint>
#include <string>

#include "app/runner.h"
#include "engine/json.h"

namespace testsupport {

inline app::RunnerOptions TestRun(const std::string& dataDir, const std::string& firstScene = "Splash",
                                  bool offline = true) {
  app::RunnerOptions o;
  o.dataDir = dataDir;
  o.firstScene = firstScene;
  o.keepTrace = true;
  o.echoLogs = false;
  o.offline = offline;
  return o;
}

// Settings of an online device with plenty of memory whose remote configuration comes from
// the file `remoteFile`.
inline engine::json::Value ServedConfig(const std::string& remoteFile) {
  return engine::json::Object{{"RemoteConfigSource", remoteFile},
                              {"Reachability", "lan"},
                              {"DeviceTotalMemoryBytes", int64_t(8) << 30},
                              {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
}

// Simulated ads that answer quickly: interstitials close and rewarded videos end within a
// fraction of a second, and every unit fills. Merge it into a launch's settings.
inline engine::json::Value QuickAds() {
  return engine::json::Object{
      {"AdmobSimulation", engine::json::Object{{"InterstitialCloseAfterSeconds", 0.2},
                                              {"RewardedSeconds", 0.5},
                                              {"CloseEarlySeconds", 0.1},
                                              {"Default", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0.1}}}}}};
}
// The same as a --set argument of the binary.
inline const char* kQuickAdsArg =
    "--set AdmobSimulation='{\"InterstitialCloseAfterSeconds\":0.2,\"RewardedSeconds\":0.5,"
    "\"CloseEarlySeconds\":0.1,\"Default\":{\"FillRate\":1,\"LatencySeconds\":0.1}}'";

}  // namespace testsupport
