// The whole binary against a configuration served over HTTP from 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

using engine::json::Value;

// Parses one JSON value per line, in file order. A file that cannot be opened gives an empty
// vector, so the callers check the exit code as well.
std::vector<Value> ReadTrace(const std::string& path) {
  std::vector<Value> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    out.push_back(engine::json::Parse(line).value);
  return out;
}

struct PlayedRun {
  std::vector<Value> trace;
  int exitCode;
  // Matches the whole text of a "log" record, not a part of it: a line with anything added to it
  // does not count.
  bool Logged(const std::string& text) const {
    for (auto& r : trace)
      if (r["kind"].asString() == "log" && r["text"].asString() == text) return true;
    return false;
  }
  // Copies the matching records in trace order, which lets a test compare the order of calls as
  // well as their number.
  std::vector<Value> Kind(const std::string& kind) const {
    std::vector<Value> out;
    for (auto& r : trace)
      if (r["kind"].asString() == kind) out.push_back(r);
    return out;
  }
};

// Each call plays in a new directory, so nothing stored by one run reaches the next. The trace is
// read while `dir` still exists, before the return ends its life.
PlayedRun Play(const std::string& url, bool offline) {
  testsupport::TempDir dir("hubhttp");
  std::string settings = (dir.path() / "settings.json").string();
  // The raw string is cut in two so that `url` lands inside the quotes, just before /config. The
  // stream is a temporary: it closes at the end of this statement, so the settings are on disk
  // before the game starts.
  std::ofstream(settings) << R"({"RemoteConfigSource":")" << url << R"(/config","Reachability":"lan"})";
  std::string trace = (dir.path() / "trace.jsonl").string();
  std::string cmd = std::string(FUELRUN_BINARY) + " --headless --seconds 3 --data-dir " + dir.str() +
                    " --settings " + settings + " --trace " + trace + (offline ? " --offline" : "") +
                    " 2>/dev/null";
  int status = std::system(cmd.c_str());
  // system() returns a wait status, not the exit code, hence WEXITSTATUS.
  return {ReadTrace(trace), WEXITSTATUS(status)};
}

TEST(RemoteConfigOverHttp, AHeadlessRunAppliesTheServedConfiguration) {
  testsupport::LocalHttpServer server;
  std::atomic<int> served = 0;  // counted on the server's thread
  server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content(R"({"RemoteJsonValues":{"Main_Control_Switch":{"All_Banner_Status":false},
                        "FailOver_Controls":{"Show_Rewarded_FailOver_Ads":false}}})",
                    "application/json");
  });
  std::string base = server.Start();

  PlayedRun online = Play(base, false);
  EXPECT_EQ(online.exitCode, 0);
  EXPECT_EQ(served.load(), 1);
  for (const char* line : {"Initializing services...", "Sign-in complete.",
                           "Subscribing to FetchCompleted event.", "Initialize remote call: Start",
                           "Initialize remote call: Ended", "Initialize ads: End", "Config fetch completed."})
    EXPECT_TRUE(online.Logged(line)) << line;
  auto config = online.Kind("adconfig");
  ASSERT_EQ(config.size(), 1u);
  // Each fallback is the opposite of the expected value, so a missing key fails the test. The
  // interstitial switch is not in the served document and must still come out true.
  EXPECT_FALSE(config[0]["All_Banners_Status"].asBool(true));
  EXPECT_TRUE(config[0]["All_Intersitial_Status"].asBool(false));
  EXPECT_FALSE(config[0]["Show_Rewarded_FailOver_Ads"].asBool(true));
  std::vector<std::string> inits;
  for (auto& ad : online.Kind("ad"))
    inits.push_back(ad["call"].asString());
  EXPECT_EQ(inits, (std::vector<std::string>{"InitializeAdmob", "InitializeAppLovin"}));

  // The server is still running here, so it is the offline flag that keeps the count at 1 and the
  // ad records away.
  PlayedRun offline = Play(base, true);
  EXPECT_EQ(offline.exitCode, 0);
  EXPECT_EQ(served.load(), 1);
  EXPECT_TRUE(offline.Kind("adconfig").empty());
  EXPECT_TRUE(offline.Kind("ad").empty());
  EXPECT_FALSE(offline.Logged("Initializing services..."));
}

}  // namespace

namespace {

TEST(ConfigCheckOverHttp, LintsAServedDocumentAndSaysWhenNothingAnswers) {
  testsupport::LocalHttpServer server;
  server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"RemoteJsonValues":{"Main_Control_Switch":{"All_Banner_Satus":false}}})",
                    "application/json");
  });
  std::string base = server.Start();
  auto run = [](const std::string& url) {
    std::string cmd = std::string(FUELRUN_BINARY) + " config check " + url + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
  };
  // The document is valid JSON but says "Satus" for "Status": exit code 1 means read with
  // problems, 2 means it could not be read. No handler is registered for /missing.
  EXPECT_EQ(run(base + "/config"), 1) << "the misspelt switch is a problem";
  EXPECT_EQ(run(base + "/missing"), 2) << "a 404 is unreadable";
}

}  // namespace
