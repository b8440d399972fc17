// The session report: every chart's numbers against what the records say, from a small
// fixture and from a real scripted session, and the page in a real browser.
#include "app/session_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/json.h"
#include "support/temp_dir.h"

namespace {

using engine::json::Value;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The series blocks a page carries, by chart id.
std::map<std::string, Value> SeriesOf(const std::string& page) {
  std::map<std::string, Value> out;
  // The JSON part stops at the first "<", so a block is found only if its data holds no raw "<"
  // before the closing tag. Chart ids must be lowercase letters.
  static const std::regex kBlock(
      R"re(<script type="application/json" class="series" data-chart="([a-z]+)">([^<]*)</script>)re");
  for (std::sregex_iterator it(page.begin(), page.end(), kBlock), end; it != end; ++it)
    out[(*it)[1]] = engine::json::Parse((*it)[2].str()).value;
  return out;
}

// Builds the array a series is compared with; order counts, since position i belongs to label i.
Value Ints(std::initializer_list<int> v) {
  engine::json::Array a;
  for (int i : v)
    a.push_back(i);
  return a;
}
Value Texts(std::initializer_list<const char*> v) {
  engine::json::Array a;
  for (const char* s : v)
    a.push_back(s);
  return a;
}

// One analytics line, timed as seconds after 10:00:00, so 100 becomes 10:01:40. The params text is
// inserted as it is and must already be valid JSON.
std::string Ga(int second, const std::string& type, const std::string& name,
               const std::string& params = "{}") {
  char time[32];
  std::snprintf(time, sizeof time, "2026-12-24T10:%02d:%02d", second / 60, second % 60);
  return std::string(R"({"time":")") + time + R"(","backend":"GameAnalytics","type":")" + type +
         R"(","name":")" + name + R"(","params":)" + params + "}\n";
}
// One preference record of the trace, with rt taken from the frame at 60 frames a second: frame
// 200 gives about 3.33 s. The value goes in raw, so a text value must bring its own quotes, as in
// "\"Crash\"".
std::string Pref(int frame, const std::string& key, const std::string& value) {
  return R"({"frame":)" + std::to_string(frame) + R"(,"t":0,"rt":)" + std::to_string(frame / 60.0) +
         R"(,"kind":"pref","key":")" + key + R"(","type":"int","value":)" + value + "}\n";
}

// Writes two analytics files and a trace, reads them with ReadSession, renders the page and parses
// the series back out of it, so reading, counting and output are checked together.
TEST(SessionReport, EveryChartCarriesTheFixturesNumbers) {
  testsupport::TempDir dir("report");
  std::filesystem::create_directories(dir.path() / "data/analytics");
  std::ofstream ga(dir.path() / "data/analytics/gameanalytics.jsonl");
  // Level 4 is started at 5 s and again at 45 s; the record at 6 s repeats the first start in
  // another form and must not add a third. The line that is not JSON must be counted as unreadable
  // without stopping the rest from being read.
  ga << Ga(0, "initialize", "") << Ga(5, "progression", "Mode_MissionMode_Start_Level_4")
     << Ga(6, "progression", "Mode_MissionMode_Env_Desert_Start_Level_4")  // another form of the same start
     << Ga(40, "progression", "Mode_MissionMode_Failed_Level_4")
     << Ga(45, "progression", "Mode_MissionMode_Start_Level_4")
     << Ga(90, "progression", "Mode_MissionMode_Complete_Level_4")
     << Ga(95, "progression", "Mode_ParkingMode_Start_Level_2")
     << Ga(96, "resource", "Coins", R"({"flow":"Source","amount":1300,"itemType":"Reward","itemId":"x"})")
     << Ga(97, "resource", "Coins", R"({"flow":"Sink","amount":500,"itemType":"Vehicle","itemId":"x"})")
     << Ga(98, "ad", "Request", R"({"adSdkName":"admob"})")
     << Ga(98, "ad", "Request", R"({"adSdkName":"admob"})")
     << Ga(99, "ad", "Loaded", R"({"adSdkName":"admob"})") << Ga(99, "ad", "Show", R"({"adSdkName":"admob"})")
     << Ga(100, "ad", "FailedShow", R"({"adSdkName":"max"})") << "not json at all\n"
     << Ga(120, "initialize", "") << Ga(150, "design", "Game_Start");
  // Closing flushes the buffered lines to disk, which must happen before ReadSession opens the
  // file.
  ga.close();
  std::ofstream(dir.path() / "data/analytics/adjust.jsonl")
      << R"({"time":"x","backend":"Adjust","type":"adrevenue","name":"admob_sdk","params":{"revenue":0.25}})"
      << "\n"
      << R"({"time":"x","backend":"Adjust","type":"adrevenue","name":"applovin_max_sdk","params":{"revenue":0.5}})"
      << "\n";
  std::ofstream trace(dir.path() / "trace.jsonl");
  // Two attempts at mission level 4: a crash with 1 star and 7 s left, then a completion with 2
  // stars and 12 s left. Each is followed by a new coin balance.
  trace
      << Pref(10, "Mode", "0") << Pref(10, "CurrentLevel", "4") << Pref(100, "GameOverStatus", "\"Crash\"")
      << Pref(100, "Stars", "1") << Pref(100, "Time", "7") << Pref(101, "TotalEarning", "1200")
      << Pref(200, "GameOverStatus", "\"LevelCompleted\"") << Pref(200, "Stars", "2")
      << Pref(200, "Time", "12") << Pref(201, "TotalEarning", "2500")
      << R"({"frame":300,"t":5,"rt":5,"kind":"placement","op":"o","format":"f","placement":"GameOverNext_Interstitial","result":"refused:delay"})"
      << "\n"
      << R"({"frame":301,"t":5,"rt":5,"kind":"placement","op":"o","format":"f","placement":"UnlockMission_Rewarded","result":"network:MAX"})"
      << "\n"
      << R"({"frame":302,"t":5,"rt":6.5,"kind":"reward","op":"o","placement":"UnlockMission_Rewarded"})"
      << "\n";
  trace.close();

  app::SessionData data;
  std::string error;
  ASSERT_TRUE(
      app::ReadSession((dir.path() / "data").string(), (dir.path() / "trace.jsonl").string(), data, error))
      << error;
  EXPECT_EQ(data.unreadable, 1);
  std::map<std::string, Value> s = SeriesOf(app::RenderReport(data));

  EXPECT_EQ(s["funnel"]["labels"], Texts({"Mission_4", "Parking_2"}));
  EXPECT_EQ(s["funnel"]["starts"], Ints({2, 1}));
  EXPECT_EQ(s["funnel"]["completions"], Ints({1, 0}));
  EXPECT_EQ(s["funnel"]["failures"], Ints({1, 0}));
  EXPECT_EQ(s["stars"]["labels"], Texts({"Mission_4"}));
  // Averages over both attempts: (1 + 2) / 2 = 1.5 stars and (7 + 12) / 2 = 9.5 s.
  EXPECT_DOUBLE_EQ(s["stars"]["stars"].asArray().at(0).asDouble(), 1.5);
  EXPECT_DOUBLE_EQ(s["stars"]["timeLeft"].asArray().at(0).asDouble(), 9.5);
  // The balance follows the TotalEarning records of the trace, while earned and spent come from
  // the Source and Sink amounts in the analytics file.
  EXPECT_EQ(s["coins"]["balance"], Ints({1200, 2500}));
  EXPECT_EQ(s["coins"]["earned"].asInt(), 1300);
  EXPECT_EQ(s["coins"]["spent"].asInt(), 500);
  EXPECT_EQ(s["placements"]["labels"], Texts({"GameOverNext_Interstitial", "UnlockMission_Rewarded"}));
  // Each outcome holds one count per label. The reward record adds "rewarded" beside
  // "network:MAX", so one placement can appear under both.
  EXPECT_EQ(s["placements"]["outcomes"]["refused:delay"], Ints({1, 0}));
  EXPECT_EQ(s["placements"]["outcomes"]["network:MAX"], Ints({0, 1}));
  EXPECT_EQ(s["placements"]["outcomes"]["rewarded"], Ints({0, 1}));
  // Both files feed these rows: "admob" and "admob_sdk" join under AdMob, "max" and
  // "applovin_max_sdk" under MAX.
  EXPECT_EQ(s["networks"]["labels"], Texts({"AdMob", "MAX"}));
  EXPECT_EQ(s["networks"]["requests"], Ints({2, 0}));
  EXPECT_EQ(s["networks"]["loaded"], Ints({1, 0}));
  EXPECT_EQ(s["networks"]["shown"], Ints({1, 0}));
  EXPECT_EQ(s["networks"]["failedShows"], Ints({0, 1}));
  EXPECT_DOUBLE_EQ(s["networks"]["revenue"].asArray().at(1).asDouble(), 0.5);
  // One ad loaded out of two requests gives a fill of 0.5.
  EXPECT_DOUBLE_EQ(s["networks"]["fill"].asArray().at(0).asDouble(), 0.5);
  // Two launches in the back-end file; the trace, the latest, times the second to the frame.
  ASSERT_EQ(s["sessions"]["seconds"].size(), 2u);
  // The first launch runs from 0 s to its last record at 100 s, before the second initialize at
  // 120 s. The second would last 30 s by the analytics file, but the trace's last rt, 6.5, is
  // used.
  EXPECT_DOUBLE_EQ(s["sessions"]["seconds"].asArray()[0].asDouble(), 100);
  EXPECT_DOUBLE_EQ(s["sessions"]["seconds"].asArray()[1].asDouble(), 6.5);
}

TEST(SessionReport, LabelsFromRecordsNeverReachGnuplotsScript) {
  app::SessionData data;
  // Both names close a quoted string and go on with a gnuplot command that would create a file.
  // Its absence shows that the names were not run as script, and the section check that the page
  // was still made.
  data.placements["x'; system 'touch /tmp/fuelrun-pwned'; '"]
                 ["network:Admob\"; system \"touch /tmp/fuelrun-pwned\"; \""] = 1;
  std::string page = app::RenderReport(data);
  EXPECT_FALSE(std::filesystem::exists("/tmp/fuelrun-pwned"));
  EXPECT_NE(page.find("<section id=\"placements\">"), std::string::npos);
}

// A real session: the game played headless with a script, then the report of its data
// directory and trace, checked against the trace itself and opened in a browser.
TEST(SessionReportOfARealSession, PlacementsAndRewardsMatchTheTraceAndThePageRenders) {
  testsupport::TempDir dir("reportrun");
  std::string script = (dir.path() / "s.txt").string();
  // The first rewarded video plays under "ads watch" with 17 s to finish, the second under "ads
  // close", so the session holds one rewarded and one unrewarded video.
  std::ofstream(script)
      << "wait 4\nads watch\nplacement FreeCoinsVehicleSelection_Rewarded_Ad\n"
         "placement Show_GamePlay_Banner_Ad\nwait 17\nads close\n"
         "placement UnlockVehicle_Rewarded_Ad\nplacement GarageSelection_Interstitial_Ad\nwait 2\n";
  std::string data = (dir.path() / "data").string(), trace = (dir.path() / "trace.jsonl").string();
  std::string html = (dir.path() / "report.html").string();
  std::string bin = FUELRUN_BINARY;
  ASSERT_EQ(std::system((bin + " --headless --data-dir " + data + " --script " + script + " --trace " +
                         trace + " 2>/dev/null >/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(std::system((bin + " report " + data + " --trace " + trace + " -o " + html).c_str()), 0);

  // Counts by placement and outcome, tallied here straight from the trace so that the report is
  // checked against a separate count. Reward records go under "rewarded", the name the report
  // uses.
  std::map<std::string, std::map<std::string, int>> expected;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    Value r = engine::json::Parse(line).value;
    if (r["kind"].asString() == "placement") expected[r["placement"].asString()][r["result"].asString()]++;
    if (r["kind"].asString() == "reward") expected[r["placement"].asString()]["rewarded"]++;
  }
  // Without this, a trace with no placements could match an empty chart and pass.
  ASSERT_FALSE(expected.empty());
  std::string page = ReadAll(html);
  Value placements = SeriesOf(page)["placements"];
  const auto& labels = placements["labels"].asArray();
  ASSERT_EQ(labels.size(), expected.size());
  for (size_t i = 0; i < labels.size(); ++i)
    for (const auto& [outcome, values] : placements["outcomes"].asObject()) {
      SCOPED_TRACE(labels[i].asString() + " " + outcome);
      auto& row = expected[labels[i].asString()];
      // The count test comes first because row[outcome] would insert a zero entry for a missing
      // outcome, and the later check that "rewarded" is absent for the closed video would then
      // fail.
      EXPECT_EQ(values.asArray().at(i).asInt(), row.count(outcome) ? row[outcome] : 0);
    }
  // The trace names placements without the "_Ad" ending used in the script.
  EXPECT_EQ(expected["FreeCoinsVehicleSelection_Rewarded"]["rewarded"], 1) << "the watched video is rewarded";
  EXPECT_EQ(expected["UnlockVehicle_Rewarded"].count("rewarded"), 0u) << "the closed one is not";
  EXPECT_NE(page.find("<svg"), std::string::npos) << "gnuplot drew the charts";

  // The page in headless Chromium: it renders, and nothing on it raises a script error.
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
  std::string shot = (dir.path() / "shot.png").string(), log = (dir.path() / "chromium.log").string();
  // Chromium refuses to start as root with its sandbox on.
  std::string root = geteuid() == 0 ? " --no-sandbox" : "";
  // The timeout turns a hanging browser into a failed command. The profile lives in the test's own
  // folder, and logging to stderr brings the page's console messages into the log searched below.
  std::string cmd =
      "timeout 90 chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync" +
      root + " --user-data-dir=" + (dir.path() / "profile").string() +
      " --enable-logging=stderr --v=0 --window-size=1000,2400 --screenshot=" + shot + " file://" + html +
      " >" + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(log);
  // file_size throws if no screenshot was written, which fails the test as well.
  EXPECT_GT(std::filesystem::file_size(shot), 20000u) << "a page with charts, not a blank one";
  std::string console = ReadAll(log);
  EXPECT_EQ(console.find("Uncaught"), std::string::npos) << console;
  // Console messages alone are accepted; the check fails when the log holds one and also has the
  // word "Error" anywhere, not necessarily on the same line.
  EXPECT_EQ(console.find("CONSOLE(") == std::string::npos || console.find("Error") == std::string::npos, true)
      << console;
}

}  // namespace
