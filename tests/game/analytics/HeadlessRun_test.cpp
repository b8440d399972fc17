// A headless run whose scene fires a sample of the vocabulary, revenue and consent: the trace
// and the back-end files in the data directory hold the same records, one JSON line each.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/FirebaseHandler.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "scenes/long_lived_objects.h"
#include "support/temp_dir.h"

using engine::json::Object;
using engine::json::Value;

namespace {

// What a short session would send, once the services have started.
class VocabularySample : public engine::Component {
 protected:
  // Both delays count from Start. The level timer starts at 1 s and is completed at 3 s, so the
  // level lasts 2 s, which the test looks for as Time_2_Sec. The script waits 4 s before it quits,
  // so a later second callback could miss the end of the run and its records would be absent.
  void Start() override {
    Invoke("play", 1, [] {
      auto& hub = *game::RemoteValues::Instance;
      auto& timer = *game::LevelTimeCalculation::Instance;
      hub.LogGameStart();
      hub.LogSelectedLevel(3);
      hub.LogLevelStart("MissionMode", 3);
      timer.StartLevelTimer();
    });
    Invoke("finish", 3, [] {
      auto& hub = *game::RemoteValues::Instance;
      // Completing needs the timer still running from the first callback; a timer that was not
      // started logs an error and sends no average time.
      game::LevelTimeCalculation::Instance->CompleteLevelTimer("MissionMode", 3);
      hub.LogLevelCompleteSuccessful("MissionMode", 3, 420.5f);
      hub.LogResourceEvent(true, 420.5f, "Level");
      // The amount is in millionths, so 2500 stands for 0.0025. Both revenue calls below use this
      // one value, the second through its address.
      sdk::AdValue paid{"PKR", 2500};
      game::AdjustHandler::SendAdmobRevEvent(paid);
      game::AppmetricaAnalytics::ReportRevenue_Admob(&paid, game::AppmetricaAnalytics::AdFormat::Banner,
                                                     "unit-1", "MainMenuScreen_Banner");
      game::FirebaseHandler::Instance->SendFirebaseConsentDetail('1');
      game::AdjustHandler::Instance->AdjustUpdateOption("1", '1', '1');
    });
  }
};

// Registered at namespace scope, so the name is known before the runner looks up its first scene.
// The long-lived objects must be built here too, because the sample's callbacks dereference the
// hub, the timer and the handlers.
const engine::SceneRegistration kSampleScene("Test.AnalyticsSample", [] {
  scenes::BuildLongLivedObjects();
  engine::GameObject::Create("VocabularySample")->AddComponent<VocabularySample>();
});

// A file that cannot be opened gives an empty list without a failure here; the caller's comparison
// has to notice it. A line that does not parse fails the test, but reading goes on so that later
// bad lines are reported as well.
std::vector<Value> ReadLines(const std::string& path) {
  std::vector<Value> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto parsed = engine::json::Parse(line);
    EXPECT_TRUE(parsed.ok) << path << ": " << line;
    out.push_back(parsed.value);
  }
  return out;
}

// Keeps the four fields that both sides share. The trace adds frame and clock numbers and the
// files a time string, so whole records would not compare equal.
Value Short(const Value& r) {
  return Object{{"backend", r["backend"]}, {"type", r["type"]}, {"name", r["name"]}, {"params", r["params"]}};
}

TEST(HeadlessRun, TheTraceAndTheBackEndFilesHoldEachBackEndsRecords) {
  testsupport::TempDir dir("analytics-run");
  {
    // The runner lives only inside this block and is destroyed before the files are read, while
    // the temporary directory outlives it.
    app::RunnerOptions o;
    o.dataDir = dir.str();
    o.firstScene = "Test.AnalyticsSample";
    o.tracePath = (dir.path() / "trace.jsonl").string();
    o.scriptText = "wait 4\nquit\n";
    o.echoLogs = false;
    o.frameSeconds = 1.0 / 64;  // exact game times, so the level takes exactly 2 s
    o.settingsOverride = Object{{"Reachability", "lan"}, {"ShowDebugLogs", true}};
    app::Runner runner(o);
    ASSERT_EQ(runner.Run(), 0) << runner.error();
  }

  std::map<std::string, std::vector<Value>> traced;
  for (const Value& r : ReadLines((dir.path() / "trace.jsonl").string())) {
    if (r["kind"].asString() != "analytics") continue;
    for (const char* field : {"frame", "t", "rt"})
      EXPECT_TRUE(r[field].isNumber()) << field;
    traced[r["backend"].asString()].push_back(Short(r));
  }
  const std::map<std::string, std::string> files{{"GameAnalytics", "gameanalytics.jsonl"},
                                                 {"AppMetrica", "appmetrica.jsonl"},
                                                 {"Firebase", "firebase.jsonl"},
                                                 {"Adjust", "adjust.jsonl"}};
  // With equal sizes, a traced back-end under an unlisted name would leave a listed one without
  // records. The lookup in the loop would then yield an empty list and fail against that
  // back-end's file.
  ASSERT_EQ(traced.size(), files.size());
  for (const auto& [backend, file] : files) {
    std::vector<Value> written;
    for (const Value& line : ReadLines((dir.path() / "analytics" / file).string())) {
      EXPECT_TRUE(line["time"].isString());
      EXPECT_EQ(line["backend"].asString(), backend);
      written.push_back(Short(line));
    }
    EXPECT_EQ(written, traced[backend]) << backend;
  }

  std::set<std::string> seen;
  for (const auto& [backend, records] : traced)
    for (const Value& r : records)
      seen.insert(backend + " " + r["type"].asString() + " " + r["name"].asString());
  // Each key joins back-end, type and name with spaces, so a record without a name ends in a
  // space, as in "AppMetrica flush ".
  for (const char* expected :
       {"GameAnalytics initialize ", "GameAnalytics impressions MAX",
        "GameAnalytics progression Mode_MissionMode_Start_Level_3",
        "GameAnalytics design AverageTime:_Mode_MissionMode:_Level_3:_Time_2_Sec",
        "GameAnalytics resource Coins", "AppMetrica event GameEvents", "AppMetrica flush ",
        "AppMetrica revenue Banner", "Firebase dependencies Available", "Firebase collection ",
        "Firebase event Mode_MissionMode_Start_Level3", "Firebase event Source_Coins_420.5",
        "Firebase consent ", "Adjust adrevenue admob_sdk", "Adjust thirdpartysharing "})
    EXPECT_TRUE(seen.count(expected)) << expected;
}

}  // namespace
