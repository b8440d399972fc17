// Every Mission level played from a fresh scene load as a player would: the built-in driver
// drives whenever the controls are the player's, and the test only waits through the
// cutscenes (the opening, the task switches, the refuelling stops and the closing) until
// the results screen. A cutscene that never hands over leaves the level unfinished here.
// The road is kept clear of traffic, as the countdowns are timed for an open road.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e_launch.h"
#include "engine/prefs/prefs.h"
#include "game/content/Levels.h"
#include "game/run/levelscript.h"
#include "kit/vehicle/VehicleController.h"
#include "kit/traffic/Traffic.h"

namespace e2e {
namespace {

// Timer pickups the truck drove through: each put a minute on the clock.
int PickedTimers(const engine::Transform* t) {
  int n = t->gameObject()->CompareTag("Timer") && !t->gameObject()->activeSelf() ? 1 : 0;
  for (const engine::Transform* child : t->children()) n += PickedTimers(child);
  return n;
}

// The player has the truck and somewhere to drive to.
bool PlayersTurn(Launch& run) {
  game::UIManager* ui = run.ui();
  if (!ui || ui->isPause || ui->phase() != game::RunPhase::kCountdown) return false;
  if (!kit::VehicleController::current()) return false;
  return engine::GameObject::FindWithTag("CheckPoint") || engine::GameObject::FindWithTag("Finish");
}

class MissionLevel : public ::testing::TestWithParam<int> {};

TEST_P(MissionLevel, PlayedThroughItsCutscenesToTheResults) {
  const int number = GetParam();
  const game::content::LevelRecord& record = game::content::Levels().mission[static_cast<size_t>(number - 1)];
  Launch run({{"Mode", 0}, {"CurrentLevel", number}});
  const int tasks = 1 + static_cast<int>(record.tasks.size());
  int drives = 0, picked = 0;
  double limit = 1200;  // simulated seconds: far more than any level's countdown and cutscenes
  for (double waited = 0; run.scene() == "Game Play" && waited < limit;) {
    if (game::levelscript* level = game::levelscript::instance.get()) picked = PickedTimers(level->transform());
    // A clean drive is on an open road: the built-in driver keeps to the middle of it and
    // would wait for traffic that waits for it. The controls switch the traffic on; it goes.
    if (run.gm() && run.gm()->trafficSpawner && run.gm()->trafficSpawner->activeSelf()) {
      run.gm()->trafficSpawner->GetComponent<kit::TrafficSpawner>()->Clear();
      run.gm()->trafficSpawner->SetActive(false);
    }
    if (PlayersTurn(run)) {
      ASSERT_TRUE(run.Exec("autodrive 600")) << "level " << number << ", drive " << drives + 1;
      ++drives;
      continue;
    }
    ASSERT_TRUE(run.Exec("wait 0.25"));
    waited += 0.25;
  }
  ASSERT_EQ(run.scene(), "Game Over") << "level " << number << " stopped after " << drives << " drives";
  EXPECT_EQ(drives, tasks) << "one drive per task";
  EXPECT_EQ(run.Loads("Game Over"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3);
  int left = engine::PlayerPrefs::GetInt("Time") - 60 * picked;
  EXPECT_GE(left, 20) << "level " << number << ": seconds left on a clean drive";
  RecordProperty("secondsLeft", left);
  if (HasFailure()) {
    // The level's story, for the reader of a failure: what the cutscenes did and when.
    for (const char* kind : {"cutscene", "autodrive"})
      for (auto& r : run.runner().engine().trace().Select(kind)) std::printf("%s\n", engine::json::Write(r).c_str());
  }
}

// The sanitizer build plays level 13, the one with three tasks and both refuels; the release
// build plays them all.
#ifdef __SANITIZE_ADDRESS__
INSTANTIATE_TEST_SUITE_P(All, MissionLevel, ::testing::Values(13));
#else
INSTANTIATE_TEST_SUITE_P(All, MissionLevel, ::testing::Range(1, 21));
#endif

}  // namespace
}  // namespace e2e
