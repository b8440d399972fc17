/*
 * Checks how the level timer turns game time into a whole number of seconds and which records it
 * sends when a level is completed. Each test moves the clock to absolute game times, drives the
 * timer between those moments, then reads the records added after a mark. The mark must be taken
 * before the call under test, or its records are missed. Paused stretches, a reset, an unstarted
 * timer and a scene load are covered, and all tests share one launch helper that owns the running
 * game.
 */
#include "game/analytics/LevelTimeCalculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_launch.h"
#include "engine/scene.h"
#include "engine/time.h"

using analyticstest::AnalyticsLaunch;
using engine::json::Value;
using game::LevelTimeCalculation;

namespace {

// Frames of 1/64 s keep game time exact, so whole seconds truncate as written.
class LevelTimer : public ::testing::Test {
 protected:
  // One second runs before any test body, so At() can only aim at moments from 1 s on; it advances
  // by the difference from the current game time.
  LevelTimer() : launch_(engine::json::Object{}, engine::json::Object{}, 1.0 / 64) { launch_.Seconds(1); }
  // Runs until game time reaches `seconds`.
  void At(double seconds) { launch_.Seconds(seconds - engine::Time::timeAsDouble()); }
  LevelTimeCalculation& timer() { return *LevelTimeCalculation::Instance; }
  std::vector<std::string> Names(size_t mark, const std::string& backend) {
    std::vector<std::string> out;
    for (const Value& r : launch_.Analytics(mark, backend))
      out.push_back(r["name"].asString());
    return out;
  }
  AnalyticsLaunch launch_;
};

// The span from 10 to 50 is 40 s, and the pause from 20 to 35 takes away 15, which leaves 25.
TEST_F(LevelTimer, AnInterstitialDoesNotCount) {
  At(10);
  timer().StartLevelTimer();
  At(20);
  timer().PauseLevelTimer();  // the adapters pause around a full-screen ad
  At(35);
  timer().ResumeLevelTimer();
  At(50);
  size_t mark = launch_.Mark();
  timer().CompleteLevelTimer("MissionMode", 3);
  EXPECT_FLOAT_EQ(timer().TotalTimeSpent, 25);
  EXPECT_FALSE(timer().isTimerStarted);
  EXPECT_TRUE(launch_.Logged("Time spent on level: 25 seconds"));
  EXPECT_EQ(Names(mark, "GameAnalytics"),
            std::vector<std::string>{"AverageTime:_Mode_MissionMode:_Level_3:_Time_25_Sec"});
  auto am = launch_.Analytics(mark, "AppMetrica");
  ASSERT_EQ(am.size(), 1u);
  EXPECT_EQ(am[0]["params"]["json"].asString(),
            R"({"AverageTime":{"MissionMode":{"AverageTime_MissionMode_Level_3":"AverageTime_25_Sec"}}})");
  // Average times go to GameAnalytics and AppMetrica only.
  EXPECT_TRUE(launch_.Analytics(mark, "Firebase").empty());
}

// The first pause runs from 7 to 14, since the call at 10 does not move its start. The second runs
// from 16 until completion at 30. Of the 28 s since the start, 7 and 14 are taken away, which
// leaves 7.
TEST_F(LevelTimer, ASecondPauseKeepsTheFirstPausesStartAndCompletingClosesAnOpenPause) {
  At(2);
  timer().StartLevelTimer();
  At(7);
  timer().PauseLevelTimer();
  At(10);
  timer().PauseLevelTimer();
  At(14);
  timer().ResumeLevelTimer();
  At(16);
  timer().PauseLevelTimer();
  At(30);
  size_t mark = launch_.Mark();
  timer().CompleteLevelTimer(4);  // 5 s before the first pause, 2 s between the pauses
  EXPECT_FLOAT_EQ(timer().TotalTimeSpent, 7);
  EXPECT_FALSE(timer().isPaused);
  EXPECT_EQ(Names(mark, "GameAnalytics"), std::vector<std::string>{"AverageTime:_Level_4:_Time_7_Sec"});
}

TEST_F(LevelTimer, AResetOrUnstartedTimerSendsNothing) {
  At(3);
  timer().StartLevelTimer();
  At(8.5);
  // The reset moves startTime to the current game time and leaves the timer stopped, so the
  // completion below logs an error instead of sending 0 seconds.
  timer().GameFailResetTime();
  EXPECT_FLOAT_EQ(timer().startTime, 8.5f);
  size_t mark = launch_.Mark();
  timer().CompleteLevelTimer("FreeMode", "City", 0);
  EXPECT_TRUE(launch_.Logged("Error: Level Timer has not been started."));
  EXPECT_TRUE(launch_.Analytics(mark).empty());
}

TEST_F(LevelTimer, TestOperationsSendTheTestModeLevel) {
  size_t mark = launch_.Mark();
  timer().StartLevel();
  timer().EndLevel();
  EXPECT_EQ(Names(mark, "GameAnalytics"),
            (std::vector<std::string>{"Mode_TestMode_Start_Level_1", "Mode_TestMode_Complete_Level_1"}));
  auto ga = launch_.Analytics(mark, "GameAnalytics");
  EXPECT_EQ(ga[1]["params"]["score"], Value(0));
}

// The scene is empty, so a timer found after the load cannot have been built by it.
const engine::SceneRegistration kNextScene("Test.NextScene", [] {});

// A level is timed from the menus' scene into the gameplay scene: the timer and its running
// measurement survive the load.
TEST_F(LevelTimer, LivesAcrossSceneLoads) {
  At(10);
  LevelTimeCalculation* before = &timer();
  before->StartLevelTimer();
  engine::SceneManager::LoadScene("Test.NextScene");
  At(25);
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test.NextScene");
  ASSERT_TRUE(LevelTimeCalculation::Instance);
  EXPECT_EQ(&timer(), before);
  EXPECT_TRUE(timer().isTimerStarted);
  size_t mark = launch_.Mark();
  // Counted from the start at 10 in the old scene to 25 in the new one, which gives 15.
  timer().CompleteLevelTimer(4);
  EXPECT_EQ(Names(mark, "GameAnalytics"), std::vector<std::string>{"AverageTime:_Level_4:_Time_15_Sec"});
}

}  // namespace
