// Every Mission level's tasks from a fresh scene load, driven by the built-in driver. The
// test plays what the level's cutscenes do between the drives (the switch to the next task,
// the refuelling stops, holding the HUD meanwhile), and the drive leaves 25 to 60 s on the
// clock.
#include <gtest/gtest.h>

#include "e2e_launch.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "game/content/Levels.h"
#include "game/run/PlayerScript.h"
#include "game/run/levelscript.h"
#include "kit/traffic/Traffic.h"

namespace e2e {
namespace {

void Place(engine::GameObject* go, engine::Transform* at) {
  go->transform()->position(at->position());
  go->transform()->rotation(at->rotation());
  if (auto* rb = go->GetComponent<engine::Rigidbody>()) rb->velocity({0, 0, 0});
}

// The cutscene's part when the next task begins: the finish goes to the task's end, the
// checkpoints are the task's, and the truck (with or without its tanker) stands at its start.
void SwitchToTask(Launch& run, int task, bool justTruck) {
  game::levelscript* level = game::levelscript::instance.get();
  game::PlayerScript* player = game::PlayerScript::instance.get();
  engine::GameObject* finish = run.gm()->finishPoint.get();
  finish->SetActive(false);
  Place(finish, (task == 2 ? level->FinalPos2 : level->FinalPos3)->transform());
  if (auto* box = finish->GetComponent<engine::BoxCollider>()) box->enabled(true);
  player->finishlineCross = false;
  finish->SetActive(true);
  if (justTruck && player->SpawnedTank) player->SpawnedTank->SetActive(false);
  level->isJustTruck = justTruck;
  level->LevelsCheckPoints = task == 2 ? level->Task2CheckPoints : level->Task3CheckPoints;
  player->GetAllCheckPoints();
  player->cameravaluechange1();
  Place(player->gameObject(), (task == 2 ? level->StartPos2 : level->StartPos3)->transform());
  if (player->SpawnedTank && player->SpawnedTank->activeSelf())
    if (auto* rb = player->SpawnedTank->GetComponent<engine::Rigidbody>()) rb->velocity({0, 0, 0});
}

// A refuelling stop with the HUD held, as its cutscene holds it: the bar fills and hands over.
void Refuel(Launch& run) {
  run.ui()->isPause = true;
  run.ui()->PetrolFillingBar->fillAmount(0);
  run.gm()->PetrolBar->SetActive(true);
  ASSERT_TRUE(run.Exec("wait 3"));
  EXPECT_FALSE(run.gm()->PetrolBar->activeSelf()) << "the bar fills in 2.8 s";
}

// Timer pickups the truck drove through: each put a minute on the clock.
int PickedTimers(const engine::Transform* t) {
  int n = t->gameObject()->CompareTag("Timer") && !t->gameObject()->activeSelf() ? 1 : 0;
  for (const engine::Transform* child : t->children()) n += PickedTimers(child);
  return n;
}

class MissionLevel : public ::testing::TestWithParam<int> {};

TEST_P(MissionLevel, TasksDrivenWithTimeToSpare) {
  const int number = GetParam();
  const game::content::LevelRecord& record = game::content::Levels().mission[static_cast<size_t>(number - 1)];
  Launch run({{"Mode", 0}, {"CurrentLevel", number}});
  ASSERT_TRUE(run.Exec("wait 1"));
  ASSERT_TRUE(run.ui()->controlsHandedOver());
  // The drives are timed against an open road: the built-in driver keeps to the middle of
  // it and would wait for traffic that waits for it.
  run.gm()->trafficSpawner->GetComponent<kit::TrafficSpawner>()->Clear();
  run.gm()->trafficSpawner->SetActive(false);
  game::levelscript* level = game::levelscript::instance.get();
  const int tasks = 1 + static_cast<int>(record.tasks.size());
  const bool refuels = record.refuelStops > 0;
  // The finishes lead to the test's cutscene steps, not to the level's end.
  level->IsAnotherCutScene = tasks > 1 || refuels;
  level->OpeningRefuelDone = [] {};  // the truck has the controls already

  if (refuels && tasks == 1) {
    Refuel(run);  // the opening refuel
    run.ui()->isPause = false;
  }
  for (int task = 1; task <= tasks; ++task) {
    SCOPED_TRACE("task " + std::to_string(task));
    if (task > 1) {
      if (refuels && task == 3) Refuel(run);  // between the tasks of level 13
      SwitchToTask(run, task, record.tasks[static_cast<size_t>(task - 2)].isJustTruck);
      run.ui()->isPause = false;
    }
    if (task == tasks && !refuels) level->IsAnotherCutScene = false;
    ASSERT_TRUE(run.Exec("autodrive 600"));
  }
  if (refuels) {
    level->isPetrolFirstCutscene = false;  // the closing refuel completes the level
    Refuel(run);
  }
  int picked = PickedTimers(level->transform());
  ASSERT_TRUE(run.Exec("wait 1"));  // a pickup's minute lands three seconds after the touch
  float left = run.ui()->mytime - 60.0f * static_cast<float>(picked);
  EXPECT_GE(left, 25) << "level " << number;
  EXPECT_LE(left, 60) << "level " << number;
  ASSERT_TRUE(run.Exec("wait 2.7"));
  EXPECT_EQ(run.scene(), "Game Over");
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3);
  RecordProperty("secondsLeft", static_cast<int>(left));
}

// The sanitizer build drives one level with two tasks; the release build drives them all.
#ifdef __SANITIZE_ADDRESS__
INSTANTIATE_TEST_SUITE_P(All, MissionLevel, ::testing::Values(4));
#else
INSTANTIATE_TEST_SUITE_P(All, MissionLevel, ::testing::Range(1, 21));
#endif

}  // namespace
}  // namespace e2e
