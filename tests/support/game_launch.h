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

// Both simulated ad networks answering at once: ads load as soon as asked and a rewarded
// video is over in the next frame, for tests about what a reward does rather than how the
// networks deliver it. MAX sets up its ads 1.3 s after it starts: wait 2 s after launch.
// The banners and square banners of both networks (the game's units) stay unfilled, so none
// covers a button.
inline void AddQuickAds(engine::json::Object& settings) {
  auto quick = [](engine::json::Object units) {
    return engine::json::Object{{"InitializeSeconds", 0},
                                {"RewardedSeconds", 0},
                                {"InterstitialCloseAfterSeconds", 0},
                                {"CloseEarlySeconds", 0},
                                {"Default", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0}}},
                                {"Units", std::move(units)}};
  };
  engine::json::Object noFill{{"FillRate", 0}};
  settings.emplace_back("MaxSimulation", quick({{"max-banner-0001", noFill}, {"max-mrec-0001", noFill}}));
  settings.emplace_back("AdmobSimulation", quick({{"ca-app-pub-0000000000000000/1000000001", noFill},
                                                  {"ca-app-pub-0000000000000000/1000000002", noFill}}));
}

// A test launch on an online device with plenty of memory and quickly answering ads.
inline app::RunnerOptions OnlineTestRun(const std::string& dataDir,
                                        const std::string& firstScene = "Splash") {
  app::RunnerOptions o = TestRun(dataDir, firstScene, /*offline=*/false);
  engine::json::Object settings{{"Reachability", "lan"},
                                {"DeviceTotalMemoryBytes", int64_t(8) << 30},
                                {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
  AddQuickAds(settings);
  o.settingsOverride = settings;
  return o;
}

}  // namespace testsupport
