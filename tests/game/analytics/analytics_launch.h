// A headless launch with the long-lived objects (the hub, the level timer and the analytics
// objects), for the analytics tests: its trace's analytics records by back-end.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/FirebaseHandler.h"
#include "scenes/long_lived_objects.h"
#include "support/temp_dir.h"

namespace analyticstest {

using engine::json::Value;

inline const engine::SceneRegistration kAnalyticsScene("Test.Analytics",
                                                       [] { scenes::BuildLongLivedObjects(); });

class AnalyticsLaunch {
 public:
  // `remoteJson` is the hub's RemoteJsonValues; `settings` go over the test defaults.
  explicit AnalyticsLaunch(Value settings = engine::json::Object{}, Value remoteJson = engine::json::Object{},
                           double frameSeconds = 1.0 / 60.0, std::string scene = "Test.Analytics") {
    // The remote values are statics of the game; each launch starts from a fresh process's.
    game::FirebaseHandler::variationB = false;
    game::FirebaseHandler::adTimer = 0;
    std::ofstream(dir_.path() / "remote.json")
        << engine::json::Write(Value(engine::json::Object{{"RemoteJsonValues", remoteJson}}));
    app::RunnerOptions o;
    o.dataDir = dir_.str();
    o.firstScene = std::move(scene);
    o.frameSeconds = frameSeconds;
    o.keepTrace = true;
    o.echoLogs = false;
    o.settingsOverride = engine::json::Object{{"RemoteConfigSource", (dir_.path() / "remote.json").string()},
                                              {"Reachability", "lan"},
                                              {"ShowDebugLogs", true},
                                              {"DeviceTotalMemoryBytes", int64_t(8) << 30},
                                              {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
    for (auto& [k, v] : settings.asObject())
      o.settingsOverride.Set(k, v);
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
  }

  void Seconds(double s) { runner_->Seconds(s); }
  void Frames(long n) { runner_->Frames(n); }
  app::Runner& runner() { return *runner_; }
  engine::Trace& trace() { return runner_->trace(); }
  game::RemoteValues& hub() { return *game::RemoteValues::Instance; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Where the records of the next call start.
  size_t Mark() { return trace().records().size(); }
  // Analytics records after `mark`, optionally of one back-end; AppMetrica's flushes are left
  // out unless asked for.
  std::vector<Value> Analytics(size_t mark = 0, const std::string& backend = "", bool flushes = false) {
    std::vector<Value> out;
    const auto& records = trace().records();
    for (size_t i = mark; i < records.size(); ++i) {
      const Value& r = records[i];
      if (r["kind"].asString() != "analytics") continue;
      if (!backend.empty() && r["backend"].asString() != backend) continue;
      if (!flushes && r["type"].asString() == "flush") continue;
      out.push_back(r);
    }
    return out;
  }
  bool Logged(const std::string& text) {
    for (auto& r : trace().Select("log"))
      if (r["text"].asString() == text) return true;
    return false;
  }

 private:
  testsupport::TempDir dir_{"analytics"};
  std::unique_ptr<app::Runner> runner_;
};

// {backend, type, name, params} of a record, for comparing whole records at once.
inline Value Short(const Value& r) {
  return engine::json::Object{
      {"backend", r["backend"]}, {"type", r["type"]}, {"name", r["name"]}, {"params", r["params"]}};
}

}  // namespace analyticstest
