// The results screen in the real game: the career step, the count-ups and their offers, the
// navigation, the unlock bar and the try-a-truck roll, each from a stored run outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ads/RemoteValues.h"
#include "game/results/GameOver.h"
#include "game/results/RandomTryTruckScript.h"
#include "game/state/DataManager.h"
#include "support/engine_fixture.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using engine::json::Value;

namespace {

// Tests fill this positionally as {mode, level, completed, stars, earning, balance}, so the order
// of the fields matters: {0, 4, true, 2, 1300, 500} is Mission level 4, completed with 2 stars,
// 1300 earned on top of 500.
struct Outcome {
  int mode = 0;  // 0 Mission, 2 Parking
  int level = 4;
  bool completed = true;
  // The screen records one less than this under a key that also counts from zero: 2 stars on level
  // 4 become "LevelStar3" = 1, and a failure with 1 star becomes 0.
  int stars = 2;
  int earning = 1300;
  // The stored total before the run. Finish overwrites the real one with it, so each outcome
  // starts from a known sum.
  int balance = 500;
};

// Each test runs the whole game on its own data directory. Within one test, stored state such as
// the unlocked level carries over from one Finish to the next, so tests with several rows set
// again what an earlier row changed.
class Results : public ::testing::Test {
 protected:
  // Call this first: Data() and Screen() dereference objects that exist only once the game runs.
  // It is online by default because the video offers pay nothing offline.
  void Boot(bool online = true) {
    app::RunnerOptions o = online ? testsupport::OnlineTestRun(dir_.str()) : testsupport::TestRun(dir_.str());
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Seconds(4);
    // The rating prompt would open over the screen after most levels; its own tests open it.
    engine::PlayerPrefs::SetInt("RateNow", 1);
  }
  game::DataManager& Data() { return *game::DataManager::Instance; }
  // Valid only while the results scene is loaded. Ask for it again after each Finish, which loads
  // the scene anew.
  game::GameOver& Screen() { return *game::GameOver::instance; }
  // What the run's HUD stores before it loads the results.
  void Finish(const Outcome& o) {
    // All six values must be stored before the scene loads, because the results screen takes the
    // outcome from them when it starts.
    Data().ModeGetSet(o.mode);
    Data().CurrentLevelGetSet(o.level);
    Data().GameOverStatusGetSet(o.completed ? "LevelCompleted" : "Crash");
    Data().StarsGetSet(o.stars);
    // The earning is stored apart from the balance. The screen itself adds it to the total, which
    // is what the credit tests measure.
    Data().LevelEarningGetSet(o.earning);
    Data().TotalEarningGetSet(o.balance);
    engine::SceneManager::LoadScene("Game Over");
    // Two frames let the load happen and the new screen start before a test looks at it.
    runner_->Frames(2);
  }
  // Runs one script line. An ASSERT here leaves only this helper, so the test itself goes on after
  // a failure.
  void Exec(const std::string& line) {
    ASSERT_TRUE(runner_->Exec(line)) << line << ": " << runner_->error();
    // The command can succeed although the click reached nothing, so the result in the trace is
    // checked too, after one frame.
    if (line.starts_with("click")) {
      runner_->Frames(1);
      auto clicks = runner_->trace().Select("click");
      ASSERT_FALSE(clicks.empty());
      EXPECT_EQ(clicks.back()["result"].asString(), "clicked") << line;
    }
  }
  std::string Scene() { return engine::SceneManager::GetActiveScene()->name(); }
  engine::GameObject* Find(const std::string& path) {
    return engine::GameObject::FindIncludingInactive(path);
  }
  bool Active(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->GetComponent<engine::Text>() ? go->GetComponent<engine::Text>()->text() : "<none>";
  }
  // The present length of the trace. Take it before an action and pass it to Placements to see
  // only what that action caused.
  size_t Mark() { return runner_->trace().records().size(); }
  std::vector<std::string> Placements(size_t from) {
    std::vector<std::string> out;
    auto& all = runner_->trace().records();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i]["kind"].asString() == "placement") out.push_back(all[i]["op"].asString());
    return out;
  }
  // Matches the whole name, so "GameOverNext_Interstitial_Ad" is not satisfied by
  // "GameOverNextToGarage_Interstitial_Ad".
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // Plays the screen to its credited state, declining the doubled reward.
  void CountToTheEnd(bool completed = true) {
    // Enough for the first count: 2000 coins at 1500 a second take about 1.3 s after the short
    // wait at the start.
    runner_->Seconds(3);
    // A completed run credits nothing until the player chooses. A failed one has no such button
    // and goes on to the total by itself.
    if (completed) Exec("click Canvas/Content/levelComplete/NoThanksWatchVideo");
    runner_->Seconds(4);
  }

  testsupport::TempDir dir_{"results"};
  // Declared after dir_ so that it is destroyed first, while the directory the game writes to
  // still exists.
  std::unique_ptr<app::Runner> runner_;
};

// The rows sit on both sides of the steps at 2000, 3000 and 5000 coins. The change from 2500 to
// 3500 lies somewhere between 3000 and 4999 and is not pinned here.
TEST(ResultsCounter, SpeedsFollowTheEarning) {
  struct Row {
    int64_t earning;
    float speed;
  } rows[] = {{0, 1000},    {1999, 1000}, {2000, 1500}, {2999, 1500},
              {3000, 2500}, {4999, 3500}, {5000, 5000}, {90000, 5000}};
  for (const Row& r : rows)
    EXPECT_EQ(game::GameOver::SpeedFor(r.earning), r.speed) << r.earning;
}

// Draw is static and needs no screen, so the bare engine fixture is enough and the game is not
// started.
class ResultsRoll : public testsupport::EngineTest {};

TEST_F(ResultsRoll, TheDrawStaysWithinTheEntriesAndMeetsTheEdges) {
  std::set<int> seen;
  // With five possible results, 400 even draws miss one of them with a chance far below one in a
  // billion, so the exact set can be expected.
  for (int i = 0; i < 400; ++i)
    seen.insert(game::RandomTryTruckScript::Draw(9, 10));
  // The draw gives indexes from zero, so 3 to 7 stand for trucks 4 to 8.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7})) << "only truck 1 owned: trucks 4 to 8";
  for (int count : {0, 1, 2, 3, 4})
    EXPECT_EQ(game::RandomTryTruckScript::Draw(count, 10), 3) << count;
  // The lowest draw would be 3, but a display of three entries ends at index 2, so the result is
  // held there.
  EXPECT_EQ(game::RandomTryTruckScript::Draw(2, 3), 2) << "never past the display";
}

// Follows one first completion from start to credit: level 4 is also the highest unlocked level,
// so the career moves on to 5.
TEST_F(Results, ACompletedFrontierLevelAdvancesRecordsReportsAndCreditsOnce) {
  Boot();
  Data().UnlockLevelGetSet(4);
  // Taken before Finish, so the placements shown while the screen starts are included.
  size_t mark = Mark();
  Finish({0, 4, true, 2, 1300, 500});
  EXPECT_TRUE(Active("Canvas/Content/levelComplete"));
  EXPECT_FALSE(Active("Canvas/Content/levelFailed"));
  EXPECT_EQ(Data().UnlockLevelGetSet(), 5);
  EXPECT_EQ(game::RemoteValues::Instance->User_Current_Level, 5);
  // The default -9 cannot be a stored result, so a missing key is told apart from a recorded 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelStar3", -9), 1);
  EXPECT_EQ(Data().CheckLevelCompleteNumGetSet(), 1);
  EXPECT_EQ(Data().FirstTimeGotoGameplayGetSet(), 1);
  // The offer already shows the doubled sum, 2 x 1300.
  EXPECT_EQ(Text("Canvas/Content/levelComplete/WatchVideoButton/watchVideoBtnEarningText"), "2600");
  // 1300 coins at 1000 a second take 1.3 s after the 0.1 s wait, so the count is over by now.
  runner_->Seconds(2);
  EXPECT_EQ(Text("Canvas/Content/levelComplete/netEarningText"), "1300");
  EXPECT_EQ(Data().TotalEarningGetSet(), 500) << "nothing is credited before the choice";
  EXPECT_FALSE(Active("Canvas/Content/BtnsParent"));
  Exec("click Canvas/Content/levelComplete/NoThanksWatchVideo");
  runner_->Seconds(3);
  // The balance of 500 plus the earning of 1300, added once.
  EXPECT_EQ(Data().TotalEarningGetSet(), 1800);
  EXPECT_TRUE(Active("Canvas/Content/BtnsParent"));
  EXPECT_EQ(Text("Canvas/Coins/Text"), "1800");
  std::vector<std::string> p = Placements(mark);
  EXPECT_TRUE(Has(p, "Show_GameComplete_Banner_Ad"));
  EXPECT_TRUE(Has(p, "Show_GameOver_SquareBanner_Ad"));
  EXPECT_TRUE(Has(p, "GameOverStart_Interstitial_Ad"));
  bool reported = false;
  // The event names the level that was played, 4, although the unlocked level is already 5.
  for (auto& r : runner_->trace().Select("analytics"))
    reported = reported || r["name"].asString() == "Mode_MissionMode_Complete_Level_4";
  EXPECT_TRUE(reported);
}

// The unlocked level is 9, so level 4 is a replay: the career and the unlock bar stay put while
// the star record is still written each time.
TEST_F(Results, AReplayAFailureAndTheLastLevels) {
  Boot();
  Data().UnlockLevelGetSet(9);
  Finish({0, 4, true, 3, 1300, 0});
  EXPECT_EQ(Data().UnlockLevelGetSet(), 9) << "a replay does not raise the frontier";
  EXPECT_EQ(Data().CheckLevelCompleteNumGetSet(), 0);
  EXPECT_EQ(Data().RepeatcomUnlockPercentageGetSet(), 0) << "nor advance the bar";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelStar3", -9), 2) << "but it rewrites the stars";

  Finish({0, 4, false, 1, 700, 0});
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelStar3", -9), 0) << "a failure replaces the better record";
  EXPECT_TRUE(Active("Canvas/Content/levelFailed"));
  EXPECT_FALSE(Active("Canvas/Content/BtnsParent/NextBtn"));
  // No click is needed: 700 coins count up in 0.7 s and then go on to the total.
  runner_->Seconds(3);
  EXPECT_EQ(Data().TotalEarningGetSet(), 700) << "a failed run counts on to the total by itself";
  EXPECT_TRUE(Active("Canvas/Content/levelFailed/watchVideoSkipedBtn"));

  struct Last {
    int mode, level;
    const char* key;
  } lasts[] = {{0, 20, "checkAllLevelsComplete"}, {2, 10, "checkAllLevelsCompleteParking"}};
  // The last level of each mode is made the highest unlocked one, so completing it is a first
  // completion with no level left to open.
  for (const Last& l : lasts) {
    SCOPED_TRACE(l.key);
    if (l.mode == 0)
      Data().UnlockLevelGetSet(20);
    else
      Data().UnlockLevelParkingGetSet(10);
    Finish({l.mode, l.level, true, 3, 2000, 0});
    EXPECT_EQ(engine::PlayerPrefs::GetInt(l.key, 0), 1);
    CountToTheEnd();
    // Marked after the count so that only placements caused by Next are searched. The screen's own
    // start shows an interstitial that would otherwise fail the loop.
    size_t mark = Mark();
    Exec("click Canvas/Content/BtnsParent/NextBtn");
    runner_->Seconds(4);
    EXPECT_EQ(Scene(), "Vehicle Selection");
    EXPECT_EQ(Data().CheckMenuOrVehicleSelcGetSet(), 0) << "on its main-menu panel";
    for (const std::string& op : Placements(mark))
      EXPECT_EQ(op.find("Interstitial"), std::string::npos) << op;
  }
}

TEST_F(Results, TheDoubledRewardCountsAtTwiceTheSpeedAndCreditsBasePlusTwiceTheEarning) {
  Boot();
  Finish({0, 2, true, 3, 2500, 1000});
  EXPECT_EQ(Screen().counterSpeed, 1500);
  // 2500 coins at 1500 a second take about 1.7 s, so the first count has ended before the offer is
  // taken.
  runner_->Seconds(2.5);
  // Sets how the coming video ends, so it has to precede the click that requests it.
  Exec("ads watch");
  Exec("click Canvas/Content/levelComplete/WatchVideoButton");
  runner_->Seconds(1);  // the video
  EXPECT_EQ(Screen().counterSpeed, 3000);
  EXPECT_EQ(Text("Canvas/Content/levelComplete/netEarningText"), "5000");
  // Once the reward is granted the other choice must be gone, or the same run could be credited a
  // second time.
  EXPECT_FALSE(Active("Canvas/Content/levelComplete/NoThanksWatchVideo"));
  runner_->Seconds(3);
  EXPECT_EQ(Data().TotalEarningGetSet(), 1000 + 2 * 2500);
  // A reward arriving once the total counts changes nothing.
  Screen().DoDoubleReward();
  runner_->Seconds(2);
  EXPECT_EQ(Data().TotalEarningGetSet(), 6000);
}

// Two paths can credit the same run: the unlock video's request and the doubled reward. The second
// must take account of what the first already stored.
TEST_F(Results, AnUnlockVideoThenTheDoubledRewardPaysTheRunOnce) {
  Boot();
  Finish({0, 2, true, 3, 1000, 5000});
  runner_->Seconds(1.5);
  // The unlock video is closed early (a watched one leaves for the garage): its request alone
  // commits the balance with the run's coins at once.
  Exec("ads close");
  Screen().WatchVideoUnlockPanel();
  // 5000 + 1000, stored by the request before the video has ended.
  EXPECT_EQ(Data().TotalEarningGetSet(), 6000);
  runner_->Frames(2);  // the video leaves the screen
  Exec("ads watch");
  Exec("click Canvas/Content/levelComplete/WatchVideoButton");
  runner_->Seconds(4);
  // The correct end is 7000. Adding the doubled 2000 to the 6000 already stored would give 8000.
  EXPECT_EQ(Data().TotalEarningGetSet(), 5000 + 2 * 1000) << "base + 2E, not base + 3E";
}

// With nothing to count, the screen must still reach its end. The buttons are the player's only
// way on, and they have to appear within about a second.
TEST_F(Results, AZeroEarningStillEndsWithTheButtons) {
  Boot();
  Finish({0, 3, false, 1, 0, 400});
  runner_->Frames(30);
  EXPECT_EQ(Text("Canvas/Content/levelFailed/netEarningTextFail"), "0");
  runner_->Frames(30);
  EXPECT_TRUE(Active("Canvas/Content/BtnsParent"));
  EXPECT_EQ(Data().TotalEarningGetSet(), 400);
}

TEST_F(Results, TheCountUpShowsRoundedValuesHalvesToEven) {
  Boot();
  Finish({0, 3, false, 1, 175, 0});
  // 0.1 s wait, then 1000 coins/s at 1/60 s a frame: 16.67, 33.33, ... shown rounded.
  runner_->Frames(7);
  std::string first = Text("Canvas/Content/levelFailed/netEarningTextFail");
  // Both values are accepted because the test does not fix the frame in which the 0.1 s wait ends:
  // one step shows 17, two show 33.
  EXPECT_TRUE(first == "17" || first == "33") << first;
  runner_->Seconds(1);
  // The eleventh step would reach 183.3, so the count has to be cut at 175.
  EXPECT_EQ(Text("Canvas/Content/levelFailed/netEarningTextFail"), "175")
      << "the target exactly, never past it";
}

// The panel needs the right level, a first completion and a mode not yet unlocked. The second row
// fails on the stored key, the third because level 5 is a replay at 8, the last because level 4
// opens nothing.
TEST_F(Results, TheModeUnlockPanelOpensOnlyAtTheFirstCompletionOfLevelFiveOrTen) {
  Boot();
  struct Row {
    int level, frontier, freeKey, parkingKey;
    bool panel, free;
  } rows[] = {{5, 5, 0, 1, true, true},
              {5, 5, 1, 1, false, false},
              {5, 8, 0, 1, false, false},
              {10, 10, 1, 0, true, false},
              {4, 4, 0, 0, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level) + " frontier " + std::to_string(r.frontier));
    // Set again for each row, since the row before may have raised the unlocked level and stored a
    // mode key.
    Data().UnlockLevelGetSet(r.frontier);
    Data().FreeModeUnlockGetSet(r.freeKey);
    Data().ParkingModeUnlockGetSet(r.parkingKey);
    Finish({0, r.level, true, 3, 1000, 0});
    EXPECT_EQ(Active("Canvas/ModeUnlockPanel"), r.panel);
    if (r.panel) {
      EXPECT_EQ(Active("Canvas/ModeUnlockPanel/Box/ModeUnlockPanelFreeText"), r.free);
      EXPECT_EQ(Active("Canvas/ModeUnlockPanel/Box/ModeUnlockPanelParkingText"), !r.free);
      // Opening the panel stores the key at once, which keeps it from opening again.
      EXPECT_EQ(r.free ? Data().FreeModeUnlockGetSet() : Data().ParkingModeUnlockGetSet(), 1);
    }
  }
}

// Starts from a fresh install and plays levels 1 to 12 in order. Each completion opens the next
// level, so all twelve count as first completions and fill the bar three times.
TEST_F(Results, FourNewFrontierLevelsGiveTruckTwoThenTankerTwoThenTruckThree) {
  Boot();
  std::vector<std::string> given;
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    Finish({0, level, true, 3, 1000, 0});
    // The four steps repeat: levels 1, 5 and 9 use row 0, and levels 4, 8 and 12 use row 3. The
    // expected values come from the game's own table, so this checks which step is used, not its
    // numbers.
    const game::UnlockQuarterStep& row = game::kUnlockQuarterSteps[(level - 1) % 4];
    EXPECT_EQ(Screen().lastPercentage, row.lastPercentage);
    EXPECT_EQ(Screen().currentPercentage, row.currentPercentage);
    EXPECT_FLOAT_EQ(Screen().currentBarFill, row.currentBarFill);
    EXPECT_FLOAT_EQ(Screen().currentImageFill, row.currentImageFill);
    if (level % 4 == 0) {
      // The pop-up comes some time after the start of the screen, so the test waits for it before
      // reading what was given.
      runner_->Seconds(2.1);
      EXPECT_TRUE(Active("Canvas/TruckUnlockPanel"));
      EXPECT_EQ(Data().CheckUnlockInGameOverGetSet(), 1);
      EXPECT_EQ(Data().CheckMenuOrVehicleSelcGetSet(), 1);
      // The stored indexes count from zero, so one is added to get the vehicle's number.
      given.push_back(Data().SelectionTruckOrTankerGetSet()
                          ? "tanker " + std::to_string(Data().NowCurrentUnlockTankerGetSet() + 1)
                          : "truck " + std::to_string(Data().NowCurrentUnlockVehicleGetSet() + 1));
      // A full bar starts over at 0 for the next vehicle. On the other levels the reached
      // percentage is kept, and the next level goes on from it.
      EXPECT_EQ(Data().GameoverUnlockLastPercentageGetSet(), 0);
      EXPECT_FLOAT_EQ(Data().GameoverUnlockLastImageFillGetSet(), 1.0f);
    } else {
      EXPECT_EQ(Data().GameoverUnlockLastPercentageGetSet(), row.currentPercentage);
      EXPECT_FALSE(Active("Canvas/TruckUnlockPanel"));
    }
  }
  EXPECT_EQ(given, (std::vector<std::string>{"truck 2", "tanker 2", "truck 3"}));
  EXPECT_TRUE(Data().GetVehicleUnlocked(2));
  EXPECT_TRUE(Data().GetTankerUnlocked(2));
  EXPECT_TRUE(Data().GetVehicleUnlocked(3));
}

// The target is looked up again each time the screen opens, so vehicles gained elsewhere are
// skipped. The three Finish calls build on each other's ownership and turn.
TEST_F(Results, TheBarAimsAtTheFirstVehicleNotOwnedAndPassesTheTurnWhenAKindIsComplete) {
  Boot();
  Data().SetVehiclePref(2, 1);
  Data().SetVehiclePref(3, 1);
  Finish({0, 1, true, 3, 1000, 0});
  EXPECT_TRUE(Active("Canvas/Content/UnlockProgress/Icons/Truck4")) << "bought trucks move the target";
  for (int k = 4; k <= 8; ++k)
    Data().SetVehiclePref(k, 1);
  Finish({0, 1, true, 3, 1000, 0});  // a replay: the bar at rest
  EXPECT_EQ(Data().NowTurnTruckOrTankerGetSet(), 1) << "all eight trucks owned: the tankers' turn";
  EXPECT_TRUE(Active("Canvas/Content/UnlockProgress/Icons/Tanker2"));
  EXPECT_FALSE(Active("Canvas/Content/UnlockProgress/Icons/Truck8"));
  // With every vehicle of both kinds owned the turn flips each time, on a full bar.
  for (int k = 2; k <= 4; ++k)
    Data().SetTankerPref(k, 1);
  // The turn was the tankers' (1) after the last call, so it now goes back to the trucks (0). The
  // last truck is shown because no unowned one is left.
  Finish({0, 1, true, 3, 1000, 0});
  EXPECT_EQ(Data().NowTurnTruckOrTankerGetSet(), 0);
  EXPECT_TRUE(Active("Canvas/Content/UnlockProgress/Icons/Truck8"));
  EXPECT_FLOAT_EQ(
      Find("Canvas/Content/UnlockProgress/PlaneRewardBar")->GetComponent<engine::Image>()->fillAmount(), 1);
}

TEST_F(Results, ATrialLeadsToTheNextLevelAfterACompletionAndToARestartAfterAFailure) {
  Boot();
  // Keeps levels 3 and 4 replays, so no vehicle pop-up covers the buttons.
  Data().UnlockLevelGetSet(9);
  Data().CurrentVehicleGetSet(1);
  struct Row {
    bool completed;
    int level;
  } rows[] = {{true, 3}, {false, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.completed ? "completed" : "failed");
    Finish({0, r.level, r.completed, r.completed ? 3 : 1, 1000, 0});
    CountToTheEnd(r.completed);
    Exec("ads watch");
    Exec("click Canvas/Content/UnlockProgress/TryPlaneBtn");
    runner_->Seconds(1);
    ASSERT_TRUE(Active("Canvas/TryPlanePanel"));
    // The roll takes 3 x 10 x 0.05 = 1.5 s, and the rest is margin before the drive button is
    // expected.
    runner_->Seconds(2.5);  // three passes of ten entries at 0.05 s
    ASSERT_TRUE(Active("Canvas/TryPlanePanel/Box/DriveBtn"));
    int picked = Data().CurrentVehicleGetSet();
    // The same range as the draw's indexes 3 to 7, as vehicle numbers.
    EXPECT_GE(picked, 4);
    EXPECT_LE(picked, 8);
    // The player's own truck is kept here while the trial truck takes its place as the current
    // vehicle.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SavePreviousPlaneValue", 0), 1);
    Exec("click Canvas/TryPlanePanel/Box/DriveBtn");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isRandomPlaneTry", 0), 1);
    runner_->Seconds(4);
    EXPECT_EQ(Scene(), "Game Play");
    // After the completed level 3 the trial plays level 4. After the failure it plays level 3
    // again.
    EXPECT_EQ(Data().CurrentLevelGetSet(), r.completed ? r.level + 1 : r.level);
    // The trial run ends on the results screen, which gives the player's truck back.
    Finish({0, Data().CurrentLevelGetSet(), true, 3, 1000, 0});
    EXPECT_EQ(Data().CurrentVehicleGetSet(), 1);
    // The default is 1, so this passes only if a 0 was really stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isRandomPlaneTry", 1), 0);
  }
}

TEST_F(Results, NavigationStoresReportsAndLoadsByTheTable) {
  Boot();
  Data().UnlockLevelGetSet(10);  // replays: no vehicle pop-up over the buttons
  struct Row {
    const char* button;
    bool coreLoop;
    const char* interstitial;
    const char* scene;
    int menuPanel;  // -1: unchanged
    int level;      // "CurrentLevel" after
  } rows[] = {
      {"NextBtn", false, "GameOverNext_Interstitial_Ad", "Game Play", -1, 5},
      {"NextBtn", true, "GameOverNextToGarage_Interstitial_Ad", "Vehicle Selection", 0, 5},
      {"RestartBtn", false, "GameCompleteRestart_Interstitial_Ad", "Game Play", -1, 4},
      {"HomeBtn", false, "GameOverHome_Interstitial_Ad", "Vehicle Selection", 0, 4},
      {"GarageBtn", false, "GameOverHome_Interstitial_Ad", "Vehicle Selection", 1, 4},
      {"LevelSelectionBtn", false, "GameOverHome_Interstitial_Ad", "Vehicle Selection", -1, 4},
  };
  // Each row stores its outcome anew, because the row before left the results scene and may have
  // changed the current level.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.button) + (r.coreLoop ? " (core loop)" : ""));
    game::RemoteValues::Instance->IsCoreGameplayLoop = r.coreLoop;
    // 7 is neither the menu (0) nor the garage (1), so a button that leaves the value alone can be
    // told from one that stores a panel.
    Data().CheckMenuOrVehicleSelcGetSet(7);
    Finish({0, 4, true, 3, 1000, 0});
    CountToTheEnd();
    size_t mark = Mark();
    Exec(std::string("click Canvas/Content/BtnsParent/") + r.button);
    // The loading panel covers the screen at once, while the scene itself changes later.
    EXPECT_TRUE(Active("Canvas/LoadingPanel"));
    runner_->Seconds(4);
    EXPECT_EQ(Scene(), r.scene);
    EXPECT_EQ(Data().CheckMenuOrVehicleSelcGetSet(), r.menuPanel < 0 ? 7 : r.menuPanel);
    EXPECT_EQ(Data().CurrentLevelGetSet(), r.level);
    std::vector<std::string> p = Placements(mark);
    EXPECT_TRUE(Has(p, r.interstitial));
  }
  game::RemoteValues::Instance->IsCoreGameplayLoop = false;
}

// A watched skip opens level 4 although level 3 was failed, and the screen turns from its failed
// state into one that offers Next.
TEST_F(Results, TheSkipOfAFailedLevelOpensTheNextOne) {
  Boot();
  Data().UnlockLevelGetSet(3);
  Finish({0, 3, false, 1, 525, 0});
  runner_->Seconds(3);
  Exec("ads watch");
  Exec("click Canvas/Content/levelFailed/watchVideoSkipedBtn");
  runner_->Seconds(1);
  EXPECT_EQ(Data().UnlockLevelGetSet(), 4);
  EXPECT_EQ(Data().RewardStringGetSet(), "SkipMission");
  EXPECT_TRUE(Active("Canvas/Content/levelFailed/levelSkipedText"));
  EXPECT_FALSE(Active("Canvas/Content/levelFailed/levelFailedText"));
  EXPECT_TRUE(Active("Canvas/Content/BtnsParent/NextBtn"));
  EXPECT_TRUE(Active("Canvas/SkippedPopUp"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelStar2", -9), 0) << "the stars stay those of the failure";
}

// The video button still takes the click, then locks without a reward. Declining must still work
// and credit 100 + 1000.
TEST_F(Results, OfflineTheVideoButtonsDoNothingButTheScreenStaysUsable) {
  Boot(false);
  Finish({0, 2, true, 3, 1000, 100});
  runner_->Seconds(2);
  Exec("click Canvas/Content/levelComplete/WatchVideoButton");
  runner_->Seconds(1);
  EXPECT_FALSE(
      Find("Canvas/Content/levelComplete/WatchVideoButton")->GetComponent<engine::Button>()->interactable());
  Exec("click Canvas/Content/levelComplete/NoThanksWatchVideo");
  runner_->Seconds(3);
  EXPECT_EQ(Data().TotalEarningGetSet(), 1100);
}

// ---- the rating prompt and the five-star panel ----

TEST_F(Results, TheRatingPromptReviewsAtTheThresholdAndRemembersALowRating) {
  Boot();
  auto prompt = [&] { return Active("OverlayCanvas/RateUsController/RateUsPrompt"); };
  // Four stars lead to a review, three do not. A failed launch leaves the key at 0 so the prompt
  // may come again. The three-star row must stay last, because the check after the loop relies on
  // what it stored.
  struct Row {
    int stars;
    const char* launch;
    int rateNow;  // stored afterwards
    bool reviewed;
  } rows[] = {{4, "success", 1, true}, {4, "INTERNAL_ERROR", 0, true}, {3, "success", 1, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.stars) + " stars, launch " + r.launch);
    // Boot stored 1 here, which keeps the prompt shut, and the rows before may have done the same.
    engine::PlayerPrefs::SetInt("RateNow", 0);
    runner_->engine().settings().Set("ReviewLaunchResult", r.launch);
    size_t mark = Mark();
    game::RemoteValues::RateUsController->RateUs();
    runner_->Frames(1);
    ASSERT_TRUE(prompt());
    Exec("click OverlayCanvas/RateUsController/RateUsPrompt/Box/Star" + std::to_string(r.stars));
    runner_->Seconds(1);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateNow", 0), r.rateNow);
    int reviews = 0;
    auto& all = runner_->trace().records();
    for (size_t i = mark; i < all.size(); ++i)
      reviews += all[i]["kind"].asString() == "review";
    // One record is for the review request and one for its launch. The failed launch is recorded
    // too, so that row also counts two.
    EXPECT_EQ(reviews, r.reviewed ? 2 : 0);
  }
  game::RemoteValues::RateUsController->RateUs();
  runner_->Frames(1);
  EXPECT_FALSE(prompt()) << "after a low rating the prompt never opens again";
}

TEST_F(Results, AFailedReviewRequestStoresNothing) {
  Boot();
  runner_->engine().settings().Set("ReviewRequestResult", "NETWORK_ERROR");
  engine::PlayerPrefs::SetInt("RateNow", 0);
  game::RemoteValues::RateUsController->RateUs();
  runner_->Frames(1);
  Exec("click OverlayCanvas/RateUsController/RateUsPrompt/Box/Star5");
  runner_->Seconds(1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RateNow", 0), 0);
  // The whole trace can be counted without a mark, since this test opens the prompt once in a
  // fresh game.
  EXPECT_EQ(runner_->trace().Select("review").size(), 1u) << "no launch after a failed request";
}

TEST_F(Results, TheRatingPromptIsReachedThroughTheHubAfterTheConfiguredLevels) {
  Boot();
  // Changed after Boot, when the hub exists, and before Finish, whose screen consults it.
  auto& panel = game::RemoteValues::Instance->LoadRemoteValues.RateUs_Panel;
  panel.ShowPanel = true;
  panel.ShowAfterLevel = 3;
  engine::PlayerPrefs::SetInt("RateNow", 0);
  Finish({0, 6, true, 3, 1000, 0});
  // With the two frames of Finish about 1.23 s have passed, just short of 1.3 s. The next 0.2 s go
  // just past it.
  runner_->Seconds(1.2);
  EXPECT_FALSE(Active("OverlayCanvas/RateUsController/RateUsPrompt"));
  runner_->Seconds(0.2);
  EXPECT_TRUE(Active("OverlayCanvas/RateUsController/RateUsPrompt")) << "1.3 s after the results start";
}

}  // namespace

namespace {

// The whole binary: a finished Mission level's record, the results played by a script with a
// watched doubled reward, and Next into the next level.
TEST(ResultsScript, AWatchedDoubleCreditsExactlyTwiceTheEarningAndNextPlaysTheNextLevel) {
  // Runs the built program as separate processes that share only this directory, so the stored
  // values must survive being written by one and read by another.
  testsupport::TempDir dir("resultsscript");
  std::string bin = FUELRUN_BINARY, data = dir.str();
  // Each call is a process of its own that has ended before the next begins, so everything is on
  // disk when the game starts.
  auto set = [&](const char* key, const char* type, const char* value) {
    std::string cmd =
        bin + " prefs --data-dir " + data + " set " + key + " " + type + " " + value + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  set("Mode", "int", "0");
  set("CurrentLevel", "int", "4");
  set("UnLockLevel", "int", "4");
  set("GameOverStatus", "string", "LevelCompleted");
  set("Stars", "int", "3");
  set("LevelEarning", "int", "2300");
  set("TotalEarning", "int", "700");
  set("RateNow", "int", "1");
  // Expected total: 700 + 2 x 2300 = 5300. The first count takes about 1.5 s at 1500 coins a
  // second, which the 2.5 s wait covers.
  std::string script = (dir.path() / "results.txt").string();
  std::ofstream(script) << "# the results of level 4, then the next level\n"
                           "wait 2.5\n"
                           "expect text Canvas/Content/levelComplete/netEarningText 2300\n"
                           "ads watch\n"
                           "click Canvas/Content/levelComplete/WatchVideoButton\n"
                           "wait 3\n"
                           "expect pref TotalEarning 5300\n"
                           "expect pref UnLockLevel 5\n"
                           "expect pref LevelStar3 2\n"
                           "click Canvas/Content/BtnsParent/NextBtn\n"
                           "wait 4\n"
                           "expect scene \"Game Play\"\n"
                           "expect pref CurrentLevel 5\n";
  // The single quotes carry the JSON through the shell with its own double quotes intact.
  std::string cmd = bin + " --headless --data-dir " + data +
                    " --set Reachability='\"lan\"'"
                    // both networks answer at once: a video is over in the next frame
                    " --set "
                    "MaxSimulation='{\"InitializeSeconds\":0,\"RewardedSeconds\":0,\"Default\":{\"FillRate\":"
                    "1,\"LatencySeconds\":0}}'"
                    " --set "
                    "AdmobSimulation='{\"InitializeSeconds\":0,\"RewardedSeconds\":0,\"Default\":{"
                    "\"FillRate\":1,\"LatencySeconds\":0}}'"
                    " --first-scene \"Game Over\" --script " +
                    script + " 2>&1";
  int status = std::system(cmd.c_str());
  // The script's expectations run inside the other process, so its exit status is the only way
  // they reach this test.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
