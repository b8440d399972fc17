// The run's outcome: stars, earning and time by the remaining time, the stored record, the
// scene that follows, and one outcome per run whatever happens at once.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/run/UIManager.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using game::RunPhase;

// Plays a run up to its end in several ways and checks what is left in PlayerPrefs and which scene
// loads next. RunLaunch starts the game from stored choices, UntilDriving brings it to the point
// where the player has control, and Frames or Seconds then move time on. The table-driven test
// sets the clock and flags by hand, while the others let the clock, the truck or the level script
// end the run. Level() is shared by the tests, so a change must come before RunLaunch and be
// undone at the end.
struct OutcomeCase {
  const char* name;
  int mode;
  int level;
  float remaining;  // seconds on the clock when the success is stored
  int coins;        // gathered in the run
  bool failed;
  int stars;
  int earning;
  int time;
  const char* status;
};

// The expected earnings fit the level times a rate, plus the coins: 175 at 5 s, 325 at 12.3 s and
// 500 from 20 s, so mission 4 with 25.5 s and 30 coins gives 4 * 500 + 30 = 2030. A failure pays
// 175 per level and drops the coins, hence 700 for mission 4 despite its 40. The time column is
// the whole seconds left, except 6 for the low or absent clock and 7 for a failure. Changing a
// level number means recomputing its earning.
const OutcomeCase kOutcomes[] = {
    {"mission 4, 12.3 s left", 0, 4, 12.3f, 0, false, 2, 1300, 12, "LevelCompleted"},
    {"mission 4, 5 s left", 0, 4, 5, 0, false, 2, 700, 6, "LevelCompleted"},
    {"mission 4, 25.5 s left, 30 coins", 0, 4, 25.5f, 30, false, 3, 2030, 25, "LevelCompleted"},
    {"mission 7, exactly 20 s", 0, 7, 20.02f, 0, false, 3, 3500, 20, "LevelCompleted"},
    {"parking 3, no clock", 2, 3, 0, 0, false, 3, 525, 6, "LevelCompleted"},
    {"parking 3, two timer pickups", 2, 3, 120, 20, false, 3, 1520, 120, "LevelCompleted"},
    {"mission 4 failed with coins", 0, 4, 30, 40, true, 1, 700, 7, "Crash"},
    {"parking 9 failed", 2, 9, 0, 0, true, 1, 1575, 7, "Crash"},
};

// Each row gets its own launch, so no stored value or phase carries over from the row before.
TEST(RunOutcome, StarsEarningAndTimeByTheClock) {
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.name);
    RunLaunch run({{"Mode", c.mode}, {"CurrentLevel", c.level}, {"CurrentVehicle", 2}});
    run.UntilDriving();
    game::UIManager* ui = run.ui();
    run.data()->GPCoinsGetSet(c.coins);
    // The closing cutscene holds the clock; the flags are what the level and the truck set.
    ui->isPause = true;
    // Set only while isPause holds the clock, otherwise the frames before the check would eat into
    // the value under test.
    ui->mytime = c.remaining;
    if (c.failed) {
      ASSERT_TRUE(ui->BeginFailure());
      ui->gameOver = true;
    } else {
      // The phase has to be claimed before the flag is raised, the same order as in the failure
      // branch.
      ASSERT_TRUE(ui->BeginCompletion());
      ui->isGameCompleted = true;
    }
    ui->isPause = false;
    // A single frame is enough for the flag to be noticed and the whole record to be written.
    run.Frames(1);
    // The clock ran one frame before the check; the cases sit clear of a whole second.
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), c.status);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), c.stars);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelEarning"), c.earning);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Time"), c.time);
    EXPECT_EQ(ui->phase(), RunPhase::kLeaving);
    // Brackets the half second between storing the record and leaving: not yet gone at 0.45 s,
    // gone at 0.55 s.
    run.Seconds(0.45);
    EXPECT_NE(run.scene(), "Game Over");
    run.Seconds(0.1);
    EXPECT_EQ(run.scene(), "Game Over");
  }
}

TEST(RunOutcome, TimeOutTurnsRedFailsAndLeaves) {
  Level() = {};
  // Short enough to run out quickly, yet above the 10 s mark so the white text can be seen first.
  Level().levelTime = 12;
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 5}, {"CurrentVehicle", 1}});
  run.UntilDriving();
  game::UIManager* ui = run.ui();
  EXPECT_EQ(ui->phase(), RunPhase::kCountdown);
  // Leaves about 10.2 s on the clock; the next 0.3 s takes it to about 9.9 s, just past the change
  // of colour.
  run.Seconds(ui->mytime - 10.2);
  EXPECT_EQ(ui->timeText->color().g, 1.0f) << "still white above 10 s";
  run.Seconds(0.3);
  EXPECT_EQ(ui->timeText->color(), (engine::Color{1, 0, 0, 1}));
  // Runs exactly what is left plus a small margin, so the checks below see the moment just after
  // zero.
  run.Seconds(ui->mytime + 0.05);
  EXPECT_EQ(ui->timeText->text(), "00:00");
  EXPECT_EQ(ui->phase(), RunPhase::kFailPending);
  EXPECT_TRUE(ui->isComOrFail);
  // The failure is pending for about 2 s: nothing stored after 1.9 s, stored after 2.05 s.
  run.Seconds(1.9);
  EXPECT_NE(engine::PlayerPrefs::GetString("GameOverStatus", ""), "Crash");
  run.Seconds(0.15);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "Crash");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Time"), 7);
  run.Seconds(0.6);
  EXPECT_EQ(run.scene(), "Game Over");
  EXPECT_EQ(run.Loads("Game Over"), 1);
  // Puts the shared level back, or later tests would inherit the 12 s clock.
  Level() = {};
}

// Fractions are cut, not rounded, so 59.99 stays at 59 seconds and 125.4 gives 2 minutes and 5
// seconds. A value slightly below zero, as a last frame can leave, shows as zero without a minus
// sign.
TEST(RunOutcome, SetTimeSpanShowsMinutesAndSeconds) {
  EXPECT_EQ(game::UIManager::SetTimeSpan(125.4f), "02:05");
  EXPECT_EQ(game::UIManager::SetTimeSpan(0), "00:00");
  EXPECT_EQ(game::UIManager::SetTimeSpan(-0.4f), "00:00");
  EXPECT_EQ(game::UIManager::SetTimeSpan(59.99f), "00:59");
  EXPECT_EQ(game::UIManager::SetTimeSpan(3600), "00:00") << "the minutes of a span roll over at the hour";
}

// A pending failure and a later finish (or the other way round) store one outcome and load
// one scene.
TEST(RunOutcome, TheFirstDecisionWins) {
  {
    SCOPED_TRACE("failure pending, then the level completes");
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 4}});
    run.UntilDriving();
    run.player()->FailOver();
    EXPECT_EQ(run.ui()->phase(), RunPhase::kFailPending);
    // Still inside the 2 s in which the failure waits, so the completion arrives before anything
    // is stored.
    run.Seconds(0.5);
    game::levelscript::instance->GameCompleteFun();
    run.Seconds(4);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "Crash");
    // The UI can be gone once the scene has changed, so the pointer is tested before the
    // completion text is read.
    EXPECT_FALSE(run.ui() && run.ui()->comFailTextImage[0]->activeSelf());
    EXPECT_EQ(run.Loads("Game Over"), 1);
  }
  {
    SCOPED_TRACE("completion begun, then an obstacle failure and the ground");
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 4}});
    run.UntilDriving();
    game::levelscript::instance->GameCompleteFun();
    run.player()->FailOver();
    // BeginFailure reports a refusal by returning false once the completion holds the phase.
    EXPECT_FALSE(run.ui()->BeginFailure());
    run.ui()->deadDely = true;  // a prop's failure sets the flag directly
    run.Seconds(3.2);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
    run.Seconds(3);
    EXPECT_EQ(run.Loads("Game Over"), 1);
    // The one load is the launch itself; a second would mean that the failure had restarted the
    // run.
    EXPECT_EQ(run.Loads("Game Play"), 1);
  }
  {
    SCOPED_TRACE("the clock runs out while the completion waits");
    Level().levelTime = 6;
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 2}});
    run.UntilDriving();
    // Leaves one second on the clock, less than the 3.5 s that pass after the completion begins.
    run.Seconds(run.ui()->mytime - 1);
    game::levelscript::instance->GameCompleteFun();
    run.Seconds(3.5);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 2);
    run.Seconds(3);
    EXPECT_EQ(run.Loads("Game Over"), 1);
    Level() = {};
  }
}

TEST(RunOutcome, AFreeModeMissionReturnsToFreeRoaming) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 8}, {"FreeModetoMission", 1}});
  run.UntilDriving();
  run.player()->FailOver();
  // Just past the 2 s wait, when the crash is recorded and the stored mode is switched from
  // mission to free roaming.
  run.Seconds(2.1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "Crash");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mode"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FreeModetoMission"), 0);
  run.Seconds(0.3);
  EXPECT_EQ(run.Loads("Game Over"), 0);
  // The launch is the first load and the return to free roaming the second, with no results scene
  // between them.
  EXPECT_EQ(run.Loads("Game Play"), 2);
}

TEST(RunOutcome, AVehicleFailureInFreeRoamingStartsItAgain) {
  RunLaunch run({{"Mode", 1}});
  run.UntilDriving();
  EXPECT_EQ(run.ui()->phase(), RunPhase::kDriving);
  run.player()->FailOver();
  // 1.9 s and then 2.1 s bracket the restart, which follows the same 2 s wait as a mission's
  // failure.
  run.Seconds(1.9);
  EXPECT_EQ(run.Loads("Game Play"), 1);
  run.Seconds(0.2);
  EXPECT_EQ(run.Loads("Game Play"), 2);
  EXPECT_EQ(run.Loads("Game Over"), 0);
  // The default of -1 tells a key that was never written from one written as 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelEarning", -1), -1) << "nothing is paid";
}

}  // namespace
}  // namespace runtest
