// The built-in player's career from a fresh install, checked against what the run records
// say on their own: the store's frontiers, star records and owned vehicles, and the coin
// balance rebuilt from the runs' earnings, the rewards granted and the vehicles bought. The
// sanitizer build plays the short tour (one level of each mode) instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"
#include "engine/trace.h"
#include "game/content/Vehicles.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

using engine::json::Value;

#ifdef __SANITIZE_ADDRESS__
constexpr const char* kPolicy = "levels=first";
#else
constexpr const char* kPolicy = "";
#endif

app::RunnerOptions Career(const std::string& dir, const std::string& policy = kPolicy) {
  app::RunnerOptions o = testsupport::TestRun(dir, "Splash", /*offline=*/false);
  o.settingsOverride = engine::json::Object{{"Reachability", "lan"}};
  // The daily prize follows the wall clock: a fixed one keeps the run repeatable.
  o.scriptText = "clock 2026-05-01T09:30\n";
  o.autoplay = true;
  o.autoplayPolicy = policy;
  return o;
}

std::vector<Value> Kind(const std::vector<Value>& records, const std::string& kind) {
  std::vector<Value> out;
  for (const Value& r : records)
    if (r["kind"].asString() == kind) out.push_back(r);
  return out;
}

// The balance the records add up to, each source from its own records: a run's
// "LevelEarning" as the HUD stored it before the results loaded, doubled when the doubled
// reward's video was watched to its end; 300 for each free-cash video watched; what each
// free-mode mission paid; each daily prize; minus the content price of each vehicle bought
// with coins in the garage.
struct Ledger {
  long coins = 0;
  int runs = 0, doubled = 0, freeCash = 0, freeMissions = 0, daily = 0, bought = 0;
};

Ledger Rebuild(const std::vector<Value>& records) {
  const game::content::VehiclesFile& vehicles = game::content::Vehicles();
  Ledger l;
  int earning = 0;
  std::string pendingReward;  // the rewarded placement whose video is on its way
  std::string pendingBuy;     // "truck" / "tanker" after a coins button was clicked
  int shownTruck = 1, shownTanker = 1;
  for (const Value& r : records) {
    const std::string& kind = r["kind"].asString();
    if (kind == "pref" && r["key"].asString() == "LevelEarning") {
      earning = static_cast<int>(r["value"].asInt());
    } else if (kind == "scene" && r["name"].asString() == "Game Over" && r["event"].asString() == "load") {
      l.coins += earning;
      ++l.runs;
    } else if (kind == "placement" && r["format"].asString() == "rewarded" &&
               r["result"].asString().rfind("network:", 0) == 0) {
      pendingReward = r["op"].asString() + "|" + r["placement"].asString();
    } else if (kind == "adsdk" && r["event"].asString() == "reward") {
      // The network granted the reward: the video was watched to its end.
      bool watched = true;
      if (watched && pendingReward.rfind("MissionComplete2xReward_Rewarded_Ad", 0) == 0) {
        l.coins += earning;
        ++l.doubled;
      } else if (watched && pendingReward.find("Gameplay_FreeCash") != std::string::npos) {
        l.coins += 300;
        ++l.freeCash;
      }
      pendingReward.clear();
    } else if (kind == "analytics" && r["backend"].asString() == "GameAnalytics" &&
               r["name"].asString().rfind("Mode_FreeMode_Complete_Level_", 0) == 0) {
      // A free-mode mission pays on the spot: the level's earning with the coins of the run.
      l.coins += r["params"]["score"].asInt();
      ++l.freeMissions;
    } else if (kind == "dailyreward" && r["unit"].asString() == "Coins") {
      l.coins += r["amount"].asInt();
      ++l.daily;
    } else if (kind == "click" && r["result"].asString() == "clicked") {
      const std::string& path = r["path"].asString();
      if (path == "Canvas/GaragePanel/TruckUI/UnlockDialog/BuyCoins")
        pendingBuy = "truck";
      else if (path == "Canvas/GaragePanel/TankerUI/BuyCoins")
        pendingBuy = "tanker";
      else if (path.rfind("Canvas/GaragePanel/TankerUI/Tankers/Tanker", 0) == 0)
        shownTanker =
            std::atoi(path.c_str() + std::string("Canvas/GaragePanel/TankerUI/Tankers/Tanker").size());
    } else if (kind == "pref" && r["type"].asString() == "int" && r["value"].asInt() == 1 &&
               !pendingBuy.empty()) {
      const std::string& key = r["key"].asString();
      if (pendingBuy == "truck" && key.rfind("Vehicle", 0) == 0) {
        shownTruck = std::atoi(key.c_str() + 7);
        l.coins -= vehicles.trucks.at(static_cast<size_t>(shownTruck - 1)).price;
        ++l.bought;
        pendingBuy.clear();
      } else if (pendingBuy == "tanker" && key == "Tanker" + std::to_string(shownTanker)) {
        l.coins -= vehicles.tankers.at(static_cast<size_t>(shownTanker - 1)).price;
        ++l.bought;
        pendingBuy.clear();
      }
    }
  }
  return l;
}

TEST(Autoplay, TheCareerFromAFreshInstallKeepsTheStoreAndTheCoinsConsistent) {
  testsupport::TempDir dir("career");
  app::Runner runner(Career(dir.str()));
  ASSERT_EQ(runner.Run(), 0) << runner.error();
  EXPECT_NE(runner.EndingLine().find("autoplay done"), std::string::npos) << runner.EndingLine();
  const std::vector<Value>& records = runner.trace().records();
  std::vector<Value> summary, levels = Kind(records, "autoplay");
  for (const Value& r : levels)
    if (r["event"].asString() == "summary") summary.push_back(r);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_TRUE(summary[0]["done"].asBool());

  // The store as it is on disk once the game has gone.
  runner.Finish();
  engine::PrefStore PlayerPrefs;
  ASSERT_TRUE(PlayerPrefs.Open(engine::PrefStore::PathIn(dir.str()))) << PlayerPrefs.error();
  const bool whole = std::string(kPolicy).empty();
  if (whole) {
    // Every level completed by driving it (none skipped by video).
    EXPECT_EQ(summary[0]["skipped"].asInt(), 0);
    EXPECT_EQ(PlayerPrefs.GetInt("checkAllLevelsComplete", 0), 1);
    EXPECT_EQ(PlayerPrefs.GetInt("checkAllLevelsCompleteParking", 0), 1);
    EXPECT_EQ(PlayerPrefs.GetInt("UnLockLevel", 0), 20);
    EXPECT_EQ(PlayerPrefs.GetInt("UnLockLevelParking", 0), 10);
  }
  // Each level's star record is its last run's: the stars of a completion, one for a failure.
  std::map<std::string, int> lastStars;
  int parkingCompleted = 0, missionCompleted = 0, freeCompleted = 0;
  std::set<int> missionLevelsCompleted;
  for (const Value& r : levels) {
    if (r["event"].asString() != "level") continue;
    if (r["mode"].asString() == "Free") {  // a free-mode mission keeps no star record
      freeCompleted += r["result"].asString() == "completed";
      continue;
    }
    bool mission = r["mode"].asString() == "Mission";
    bool done = r["result"].asString() == "completed";
    std::string key = (mission ? "LevelStar" : "LevelStarParking") + std::to_string(r["level"].asInt() - 1);
    lastStars[key] = done ? static_cast<int>(r["stars"].asInt()) - 1 : 0;
    if (done) ++(mission ? missionCompleted : parkingCompleted);
    if (done && mission) missionLevelsCompleted.insert(static_cast<int>(r["level"].asInt()));
  }
  for (auto& [key, record] : lastStars)
    EXPECT_EQ(PlayerPrefs.GetInt(key, -2), record) << key;
  EXPECT_EQ(parkingCompleted, whole ? 10 : 1);
  EXPECT_GE(missionCompleted, 1);
  if (whole) {
    EXPECT_EQ(missionLevelsCompleted.size(), 20u);
    EXPECT_EQ(freeCompleted, 1) << "the free-mode mission taken while roaming";
  }
  RecordProperty("missionLevelsCompleted", missionCompleted);

  // What the garage sold is owned, and the balance is what the records add up to.
  for (const Value& r : levels) {
    if (r["event"].asString() != "buy") continue;
    std::string key =
        (r["vehicle"].asString() == "truck" ? "Vehicle" : "Tanker") + std::to_string(r["number"].asInt());
    EXPECT_EQ(PlayerPrefs.GetInt(key, 0), 1) << key;
  }
  Ledger ledger = Rebuild(records);
  EXPECT_EQ(PlayerPrefs.GetInt("TotalEarning", -1), ledger.coins)
      << ledger.runs << " runs, " << ledger.doubled << " doubled, " << ledger.freeCash << " free cash, "
      << ledger.freeMissions << " free-mode missions, " << ledger.daily << " daily prizes, " << ledger.bought
      << " bought";
  EXPECT_GT(ledger.doubled, 0);
  EXPECT_GT(ledger.freeCash, 0);
  EXPECT_EQ(ledger.daily, 1);
  if (whole) {
    EXPECT_GT(ledger.bought, 0);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Autoplay, TheSameSeedSettingsAndClockGiveTheSameTraceByteForByte) {
  std::string traces[2];
  for (std::string& trace : traces) {
    testsupport::TempDir dir("twice");
    app::RunnerOptions o = Career(dir.str());
    o.seed = 7;
    o.keepTrace = false;
    o.tracePath = (dir.path() / "trace.jsonl").string();
    {
      app::Runner runner(o);
      ASSERT_EQ(runner.Run(), 0) << runner.error();
    }
    trace = ReadAll(o.tracePath);
  }
  ASSERT_GT(traces[0].size(), 100000u);
  EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
}

}  // namespace
