// A recorded session keeps each HTTP answer: its replay applies the same configuration with
// the server gone, and asks the network nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "support/game_launch.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

// Gives "" for a file that cannot be opened, so the test looks for known text in the recorded
// trace before comparing the two traces.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReplayOverHttp, TheRecordedAnswerIsInjectedAndNothingIsAskedAgain) {
  testsupport::TempDir dir("replayhttp");
  testsupport::LocalHttpServer server;
  std::atomic<int> served = 0;  // counted on the server's thread
  server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content(R"({"RemoteJsonValues":{"Main_Control_Switch":{"All_Banner_Status":false}}})",
                    "application/json");
  });
  std::string base = server.Start();

  app::RunnerOptions o = testsupport::TestRun(dir.str() + "/data", "Splash", /*offline=*/false);
  o.keepTrace = false;
  o.settingsOverride =
      engine::json::Object{{"RemoteConfigSource", base + "/config"}, {"Reachability", "lan"}};
  o.seconds = 3;
  o.recordPath = dir.str() + "/session.jsonl";
  o.tracePath = dir.str() + "/recorded.jsonl";
  {
    // The inner scope destroys the runner before its recording is replayed and its trace is read.
    app::Runner runner(o);
    ASSERT_EQ(runner.Run(), 0) << runner.error();
  }
  ASSERT_EQ(served.load(), 1);
  // With the server stopped before the replay, the configuration can only come from the recording.
  server.Stop();

  // No settings are passed this time: the configuration source and reachability have to come out
  // of the recording too.
  app::RunnerOptions r;
  r.replayPath = o.recordPath;
  r.tracePath = dir.str() + "/replayed.jsonl";
  r.echoLogs = false;
  {
    app::Runner runner(r);
    ASSERT_EQ(runner.Run(), 0) << runner.error();
  }
  EXPECT_EQ(served.load(), 1);
  std::string recorded = ReadAll(o.tracePath);
  EXPECT_NE(recorded.find("\"kind\":\"http\""), std::string::npos);
  EXPECT_NE(recorded.find("\"status\":200"), std::string::npos);
  EXPECT_NE(recorded.find("\"All_Banners_Status\":false"), std::string::npos)
      << "the served switch was applied";
  // Compares the traces as whole texts, so one record added, lost, reordered or changed in the
  // replay fails the test.
  EXPECT_EQ(ReadAll(r.tracePath), recorded);
}

}  // namespace
