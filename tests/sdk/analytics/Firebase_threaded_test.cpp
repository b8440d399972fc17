// The Firebase stand-in's threads: the dependency check's continuation runs on the SDK's
// worker thread, and what it starts is in place at the same frame in every run.
#include "sdk/analytics/Firebase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "support/temp_dir.h"

using engine::json::Value;
using namespace sdk;

namespace {

// A fresh engine for one test or one run. Its trace stays in memory because the tests take their
// evidence from the records in it.
struct World {
  World() {
    engine::Log::SetEcho(false);
    engine.trace().KeepInMemory(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.Frame(1.0 / 60);
  }
  // Frame of the first Firebase record of that type, or 0.
  uint64_t FrameOf(const std::string& type, const std::string& name = "") {
    // The first match wins, so a record that is repeated later does not move the answer.
    for (auto& r : engine.trace().Select("analytics"))
      if (r["backend"].asString() == "Firebase" && r["type"].asString() == type &&
          (name.empty() || r["name"].asString() == name))
        return static_cast<uint64_t>(r["frame"].asInt());
    return 0;
  }
  engine::Engine engine;
};

// Follows one check from start to end: the continuation runs off the main thread with no current
// engine, and the calls it makes are recorded in the very frame that records the check itself.
TEST(FirebaseThreads, TheContinuationRunsOnTheWorkerAndItsCallsFollowOnTheMainThread) {
  World w;
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> onWorker{false}, sawNoEngine{false};
  // -1 stands for a continuation that never ran.
  std::atomic<int> statusSeen{-1};
  uint64_t defaultsAnswered = 0;
  FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus status) {
    onWorker = std::this_thread::get_id() != mainThread;
    sawNoEngine = engine::Engine::Current() == nullptr;
    statusSeen = static_cast<int>(status);
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    FirebaseRemoteConfig::SetDefaultsAsync(engine::json::Object{{"adTimer", 5}}, [&](const FirebaseTask&) {
      defaultsAnswered = engine::Time::frameCount();
    });
  });
  w.Frames(20);
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(sawNoEngine);
  EXPECT_EQ(statusSeen, static_cast<int>(DependencyStatus::Available));
  uint64_t checked = w.FrameOf("dependencies", "Available");
  // Must hold before the comparisons below: FrameOf answers 0 for a missing record, and 0 == 0
  // would let them pass with nothing recorded.
  ASSERT_GT(checked, 0u);
  EXPECT_EQ(w.FrameOf("collection"), checked);
  EXPECT_EQ(w.FrameOf("remoteconfig", "defaults"), checked);
  // Setting the defaults is recorded in the frame of the check, but its own callback answers in a
  // later one.
  EXPECT_GT(defaultsAnswered, checked);
  EXPECT_FALSE(FirebaseAnalytics::analyticsCollectionEnabled());
  FirebaseAnalytics::LogEvent("dropped while collection is off");
  // Here 0 is the wanted answer: no event record exists, as LogEvent writes none while collection
  // is off.
  EXPECT_EQ(w.FrameOf("event"), 0u);
  ConfigValue timer = FirebaseRemoteConfig::GetValue("adTimer");
  EXPECT_EQ(timer.source(), ConfigValue::Source::Default);
  EXPECT_EQ(timer.DoubleValue(), 5);
}

// However long the continuation takes, events stop at the same frame.
TEST(FirebaseThreads, TheOutcomeDoesNotDependOnTheWorkersTiming) {
  std::vector<size_t> sent;
  // The fixed seed gives the same five sleeps whenever the test runs, each from 0 to 3999
  // microseconds.
  std::mt19937 timing(7);
  for (int run = 0; run < 5; ++run) {
    World w;
    int sleepUs = static_cast<int>(timing() % 4000);
    FirebaseApp::CheckAndFixDependenciesAsync([sleepUs](DependencyStatus) {
      std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
      FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    });
    // One event per frame turns the number of recorded events into a measure of the frame at which
    // collection stopped.
    for (int f = 0; f < 30; ++f) {
      FirebaseAnalytics::LogEvent("tick");
      w.Frames(1);
    }
    size_t ticks = 0;
    // The comparison adds 1 for an event record and 0 for others, such as the one for the
    // dependency check.
    for (auto& r : w.engine.trace().Select("analytics"))
      ticks += r["type"].asString() == "event";
    sent.push_back(ticks);
  }
  for (size_t ticks : sent)
    EXPECT_EQ(ticks, sent.front());
  // Equal counts alone would prove little: 0 would mean that collection was off from the start, 30
  // that it was never switched off. The cut has to fall in between.
  EXPECT_GT(sent.front(), 0u);
  EXPECT_LT(sent.front(), 30u);
}

TEST(FirebaseThreads, TheDependencySettingCanMakeTheCheckFail) {
  World w;
  // Set before the check is started, so that the check finds it.
  w.engine.settings().Set("FirebaseDependencies", "unavailable");
  std::atomic<int> statusSeen{-1};
  FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus s) { statusSeen = static_cast<int>(s); });
  w.Frames(20);
  EXPECT_EQ(statusSeen, static_cast<int>(DependencyStatus::UnavailableOther));
}

// Takes one file through fetch, activate, cached fetch, broken content and removal. Every callback
// appends to `tasks`, so the index tells the step: 0 is the first fetch, 1 the activation, 2 the
// cached fetch, 3 the unreadable content and 4 the missing file.
TEST(FirebaseThreads, FetchActivateAndTheCache) {
  testsupport::TempDir dir("firebase-sdk");
  std::string path = (dir.path() / "values.json").string();
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // fetch can read it.
  std::ofstream(path) << R"({"adTimer": 9, "variationB": true})";
  World w;
  w.engine.settings().Set("FirebaseRemoteSource", path);
  std::vector<FirebaseTask> tasks;
  auto record = [&](const FirebaseTask& t) { tasks.push_back(t); };
  FirebaseRemoteConfig::FetchAsync(0, record);
  // No frame has run since the call, so the fetch cannot have been answered yet.
  EXPECT_EQ(FirebaseRemoteConfig::lastFetchStatus(), LastFetchStatus::Pending);
  w.Frames(20);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_FALSE(tasks[0].isFaulted);
  EXPECT_EQ(FirebaseRemoteConfig::lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(FirebaseRemoteConfig::GetValue("adTimer").source(),
            ConfigValue::Source::Static);  // not active yet
  // Fetched values stay out of GetValue until this step; before it, adTimer still answers with the
  // Static source.
  FirebaseRemoteConfig::ActivateAsync(record);
  w.Frames(20);
  EXPECT_EQ(FirebaseRemoteConfig::GetValue("adTimer").DoubleValue(), 9);
  EXPECT_TRUE(FirebaseRemoteConfig::GetValue("variationB").BooleanValue());

  // A cache lifetime that has not run out answers without reading; zero always reads.
  std::ofstream(path, std::ios::trunc) << "not json";
  // The file no longer parses, so an answer without a fault shows that it was not read. Well under
  // 3600 seconds have passed since the first fetch.
  FirebaseRemoteConfig::FetchAsync(3600, record);
  w.Frames(20);
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_FALSE(tasks[2].isFaulted);
  // A lifetime of 0 skips the cache and meets the broken content, which faults the task and turns
  // the status to Failure.
  FirebaseRemoteConfig::FetchAsync(0, record);
  w.Frames(20);
  ASSERT_EQ(tasks.size(), 4u);
  EXPECT_TRUE(tasks[3].isFaulted);
  EXPECT_EQ(FirebaseRemoteConfig::lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(FirebaseRemoteConfig::GetValue("adTimer").DoubleValue(), 9);  // the active values stay

  // Without the file the read itself fails, and the task's error carries the path and the system's
  // own reason.
  std::filesystem::remove(path);
  FirebaseRemoteConfig::FetchAsync(0, record);
  w.Frames(20);
  ASSERT_EQ(tasks.size(), 5u);
  EXPECT_EQ(tasks[4].error, "cannot read " + path + ": No such file or directory");
}

}  // namespace
