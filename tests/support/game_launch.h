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

}  // namespace testsupport
