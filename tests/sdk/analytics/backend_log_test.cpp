/*
 * Checks how analytics records reach the per-backend files under the data folder's "analytics"
 * directory, and what happens when they cannot. Each test builds a LoggedRun on a temporary
 * folder, records through RecordAnalytics and then looks at the files, the trace and the error
 * lines. Records are held back until a frame ends, the player pauses or quits, or the engine goes
 * away. Lost records are counted one by one but reported once per backend.
 */
#include "sdk/analytics/backend_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An engine that writes into `dir`. The lambda builds the config in the initialiser list because
// the engine needs its data folder when it is constructed.
struct LoggedRun {
  explicit LoggedRun(const std::string& dir)
      : engine([&] {
          engine::EngineConfig cfg;
          cfg.dataDir = dir;
          return cfg;
        }()) {
    engine::Log::SetEcho(false);
    // The hub switches the log output off once it boots; losses must show anyway.
    engine::Log::SetOutputEnabled(false);
    engine.trace().KeepInMemory(true);
  }
  // The output switch is static and outlives the engine, so it is turned back on for whatever test
  // runs next in this process.
  ~LoggedRun() { engine::Log::SetOutputEnabled(true); }
  // Error lines about lost records, and whether each was shown on standard error.
  std::vector<std::pair<std::string, bool>> Losses() const {
    std::vector<std::pair<std::string, bool>> out;
    for (auto& r : engine.trace().Select("log"))
      if (r["level"].asString() == "error") out.emplace_back(r["text"].asString(), r["shown"].asBool());
    return out;
  }
  engine::Engine engine;
};

TEST(BackendLog, WritesThatFailAreCountedAndReportedOnceEvenWithTheLogOff) {
  testsupport::TempDir dir("backend");
  // The folder has to exist before the run, or there would be no place for the link.
  fs::create_directories(dir.path() / "analytics");
  // A disk that is always full.
  fs::create_symlink("/dev/full", dir.path() / "analytics" / "gameanalytics.jsonl");
  // On Linux /dev/full opens normally and refuses every write with "No space left on device", so
  // this test gets past the opening and fails at the writing.
  LoggedRun run(dir.str());
  for (int i = 0; i < 5; ++i)
    sdk::RecordAnalytics("GameAnalytics", "design", "Level_" + std::to_string(i));
  run.engine.Frame(1.0 / 60);  // the frame's end flushes what it wrote
  // All five records count as lost although they share one flush and one error line.
  EXPECT_EQ(sdk::AnalyticsWriteErrors(), 5u);
  auto losses = run.Losses();
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].first,
            "Analytics records of GameAnalytics are being lost: writing failed: No space left on device");
  // `shown` is true even though LoggedRun switched the log output off.
  EXPECT_TRUE(losses[0].second);
  // The trace still has every record.
  EXPECT_EQ(run.engine.trace().Select("analytics").size(), 5u);
}

TEST(BackendLog, AFolderThatCannotHoldTheFilesCountsEveryRecord) {
  testsupport::TempDir dir("backend");
  // A plain file under the folder's name keeps the folder from being created, whatever rights the
  // test runs with.
  std::ofstream(dir.path() / "analytics") << "a file where the folder should be";
  LoggedRun run(dir.str());
  sdk::RecordAnalytics("Adjust", "adrevenue", "admob_sdk");
  sdk::RecordAnalytics("Adjust", "adrevenue", "admob_sdk");
  EXPECT_EQ(sdk::AnalyticsWriteErrors(), 2u);
  auto losses = run.Losses();
  ASSERT_EQ(losses.size(), 1u);
  // The file is named after the backend in lower case: "Adjust" goes to adjust.jsonl.
  EXPECT_NE(losses[0].first.find("cannot open " + dir.str() + "/analytics/adjust.jsonl"), std::string::npos);
}

TEST(BackendLog, UrlsAmongTheParamsAreMasked) {
  testsupport::TempDir dir("backend");
  {
    // The enclosing block ends the run before the file is read. No frame runs here, so the record
    // must reach the disk when the engine is destroyed.
    LoggedRun run(dir.str());
    sdk::RecordAnalytics("Firebase", "remoteconfig", "fetch",
                         engine::json::Object{{"origin", "https://u:pw@values.example/v?key=K3Y"},
                                              {"list", engine::json::Array{"http://h.example/?token=T0K"}}});
    auto r = run.engine.trace().Select("analytics").at(0);
    // The user part and the value of `key` become ***, while host, path and parameter names stay
    // readable. The next check shows that strings inside arrays are treated alike.
    EXPECT_EQ(r["params"]["origin"].asString(), "https://***@values.example/v?key=***");
    EXPECT_EQ(r["params"]["list"].asArray().at(0).asString(), "http://h.example/?token=***");
  }
  std::ifstream in(dir.path() / "analytics" / "firebase.jsonl");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("values.example/v?key=***"), std::string::npos) << text;
  // The trace was checked above; this looks for the same secrets in the file on disk.
  for (const char* secret : {"K3Y", "T0K", "pw@"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(BackendLog, LinesReachTheDiskAtTheFrameEndAndWhenThePlayerPausesOrQuits) {
  testsupport::TempDir dir("backend");
  LoggedRun run(dir.str());
  fs::path file = dir.path() / "analytics" / "appmetrica.jsonl";
  // Opens the file anew for each count, so it sees what has left the writer's buffer. A file that
  // does not exist yet counts as 0 lines.
  auto lines = [&] {
    std::ifstream in(file);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  };
  sdk::RecordAnalytics("AppMetrica", "event", "level_start");
  sdk::RecordAnalytics("AppMetrica", "event", "level_finish");
  // Nothing is on disk yet: both records wait for the end of the frame.
  EXPECT_EQ(lines(), 0);
  run.engine.Frame(1.0 / 60);
  EXPECT_EQ(lines(), 2);
  sdk::RecordAnalytics("AppMetrica", "event", "pause");
  // No frame runs between the record and the pause, so the pause itself must have written the
  // third line. The quit below is checked in the same way.
  run.engine.SendPause(true);
  EXPECT_EQ(lines(), 3);
  sdk::RecordAnalytics("AppMetrica", "event", "quit");
  run.engine.SendQuit();
  EXPECT_EQ(lines(), 4);
}

}  // namespace
