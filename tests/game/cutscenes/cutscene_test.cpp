// The Mission cutscenes against their table: when each opening hands over, when a closing
// completes, the fader's timing, the refuelling bar, the typing description, the level-4
// detach and level 13's three tasks, and what the Skip button leaves behind.
//
// They play the game's own "Game Play" scene, so they live in a binary of their own: the
// run's tests register a small fixture world under that name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/cutscene.h"
#include "game/run/cutscene_script.h"
#include "game/run/levelscript.h"
#include "game/ui/UiTextAnimatorScript.h"
#include "game/run_e2e/e2e_launch.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/FollowCamera.h"
#include "kit/vehicle/VehicleController.h"
#include "support/engine_fixture.h"

namespace {

using e2e::Launch;
using game::CutsceneOp;

constexpr double kFrame = 1.0 / 60.0;

// The unscaled time of the first "cutscene" record of `step` (of cutscene `number`, any when 0).
double When(Launch& run, const std::string& step, int number = 0) {
  for (auto& r : run.runner().engine().trace().Select("cutscene"))
    if (r["step"].asString() == step && (number == 0 || r["number"].asInt() == number)) return r["rt"].asDouble();
  return -1;
}

int Count(Launch& run, const std::string& step) {
  int n = 0;
  for (auto& r : run.runner().engine().trace().Select("cutscene")) n += r["step"].asString() == step;
  return n;
}

double Now(Launch& run) { return run.runner().engine().clock().unscaledTime; }

// Steps frames until `done` holds (at most `seconds`); the time it first held.
template <class F>
double Until(Launch& run, F done, double seconds = 60);

// When the opening started (it starts a frame after the level's own start).
double OpeningStart(Launch& run) {
  Until(run, [&] { return When(run, "start", 1) >= 0; }, 5);
  return When(run, "start", 1);
}

// Steps frames until `done` holds (at most `seconds`); the time it first held.
template <class F>
double Until(Launch& run, F done, double seconds) {
  double end = Now(run) + seconds;
  while (!done() && Now(run) < end) run.runner().Frames(1);
  return done() ? Now(run) : -1;
}

game::levelscript* Level() { return game::levelscript::instance.get(); }

// The drives are timed on an open road: the built-in driver would wait for traffic that
// waits for it.
void ClearTraffic(Launch& run) {
  if (!run.gm()->trafficSpawner) return;
  run.gm()->trafficSpawner->GetComponent<kit::TrafficSpawner>()->Clear();
  run.gm()->trafficSpawner->SetActive(false);
}

// The controls are the player's and there is somewhere to drive.
bool PlayersTurn(Launch& run) {
  return !run.ui()->isPause && run.ui()->phase() == game::RunPhase::kCountdown && kit::VehicleController::current() &&
         (engine::GameObject::FindWithTag("CheckPoint") || engine::GameObject::FindWithTag("Finish"));
}

TEST(CutsceneTable, EveryLevelHasItsScriptsAndEachEndsInAHandOver) {
  for (int level = 1; level <= 20; ++level)
    for (int number : {1, 2, 3, 4}) {
      SCOPED_TRACE("level " + std::to_string(level) + " number " + std::to_string(number));
      auto script = game::FindCutsceneScript(level, number);
      ASSERT_FALSE(script.empty());
      CutsceneOp last = script.back().op;
      EXPECT_TRUE(last == CutsceneOp::kEnd || last == CutsceneOp::kStop || last == CutsceneOp::kComplete);
    }
  EXPECT_TRUE(game::FindCutsceneScript(21, 1).empty());
  // Consecutive waits are given summed: 5.1 s in level 4's number 2.
  EXPECT_FLOAT_EQ(game::SecondsUntil(game::FindCutsceneScript(4, 2), CutsceneOp::kFade), 5.2f);
}

TEST(CutsceneTable, HandOverTimesFromTheCutscenesStart) {
  // The script follows the first fade's 0.4 s.
  struct Case {
    int level, number;
    CutsceneOp op;
    float seconds;
  } cases[] = {{7, 1, CutsceneOp::kControlsOn, 5.8f},  {1, 1, CutsceneOp::kControlsOn, 15.9f},
               {13, 1, CutsceneOp::kControlsOn, 15.9f}, {4, 4, CutsceneOp::kComplete, 5.5f},
               {5, 4, CutsceneOp::kComplete, 5.5f},     {3, 1, CutsceneOp::kStop, 5.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " number " + std::to_string(c.number));
    EXPECT_NEAR(0.4f + game::SecondsUntil(game::FindCutsceneScript(c.level, c.number), c.op), c.seconds, 1e-4f);
  }
}

TEST(Cutscene, LevelSevenHandsTheControlsOverAfterFiveAndAHalfSecondsOfDescription) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 7}});
  double start = OpeningStart(run);
  ASSERT_GE(start, 0);
  double on = Until(run, [&] { return run.ui()->controlsHandedOver(); });
  EXPECT_NEAR(on - start, 5.8, 1.5 * kFrame);
  EXPECT_NEAR(When(run, "Text on") - start, 0.4, 1.5 * kFrame) << "the description shows at once";
  run.runner().Frames(1);
  EXPECT_FALSE(run.ui()->isPause);
  EXPECT_TRUE(kit::VehicleController::current()) << "the truck is on and drives";
  EXPECT_FALSE(Level()->CutScene->activeSelf()) << "the opening ended";
  EXPECT_TRUE(engine::GameObject::FindWithTag("CheckPoint")) << "the first checkpoint shows";
}

TEST(Cutscene, LevelOneHandsOverAtFifteenPointNineSeconds) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 1}});
  double start = OpeningStart(run);
  run.runner().Seconds(2);
  EXPECT_TRUE(run.ui()->isPause) << "the HUD is held";
  EXPECT_FALSE(run.gm()->playerPrefab->activeSelf()) << "the truck is hidden";
  EXPECT_FALSE(run.gm()->DriveCamera->enabled());
  EXPECT_TRUE(engine::GameObject::Find("SkipBtn")) << "Skip is on screen";
  double on = Until(run, [&] { return run.ui()->controlsHandedOver(); });
  EXPECT_NEAR(on - start, 15.9, 1.5 * kFrame);
  EXPECT_NEAR(When(run, "Driver swap") - start, 10.5, 1.5 * kFrame);
  EXPECT_FALSE(engine::GameObject::Find("SkipBtn")) << "no Skip while driving";
}

TEST(Cutscene, AClosingCompletesAtFiveAndAHalfSecondsAndTheOutcomeIsStoredThreeSecondsLater) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 4}});
  ASSERT_GT(Until(run, [&] { return run.ui()->controlsHandedOver(); }), 0);
  run.runner().Seconds(1);
  Level()->FinalCutSceneFun();  // as the last finish would
  double start = Now(run);
  double complete = Until(run, [&] { return run.ui()->isComOrFail; });
  EXPECT_NEAR(complete - start, 5.5, 1.5 * kFrame);
  double stored = Until(run, [] { return engine::PlayerPrefs::GetString("GameOverStatus") == "LevelCompleted"; });
  EXPECT_NEAR(stored - complete, 3, 1.5 * kFrame);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3) << "the clock stood still while the closing played";
}

TEST(Cutscene, TheRefuellingBarTakesOneHundredSixtySevenFramesAndGivesTheControlsBack) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 3}});
  engine::GameObject* bar = run.gm()->PetrolBar.get();
  ASSERT_GT(Until(run, [&] { return bar->activeSelf(); }), 0) << "the opening stops at the pump";
  EXPECT_FALSE(run.ui()->controlsHandedOver());
  int frames = 0;
  while (bar->activeSelf() && frames < 400) {
    run.runner().Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 167);
  EXPECT_TRUE(Level()->CutScene->activeSelf()) << "the fade comes first";
  ASSERT_GT(Until(run, [&] { return run.ui()->controlsHandedOver(); }, 1), 0);
  EXPECT_FALSE(Level()->CutScene->activeSelf());
  EXPECT_NEAR(When(run, "start") + 5.4, When(run, "Stop"), 1.5 * kFrame);
}

TEST(Cutscene, LevelFourLeavesTheTankerAndRestartsTheTruckAloneAtTaskTwo) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 4}});
  ASSERT_GT(Until(run, [&] { return run.ui()->controlsHandedOver(); }), 0);
  ClearTraffic(run);
  run.runner().Seconds(0.5);  // the tanker is hitched a moment after the truck starts
  game::PlayerScript* player = game::PlayerScript::instance.get();
  ASSERT_TRUE(player->SpawnedTank && player->SpawnedTank->activeSelf());
  ASSERT_TRUE(run.Exec("autodrive 600"));  // task 1 to its finish: number 2, then number 3
  ASSERT_GT(Until(run, [&] { return When(run, "End", 3) >= 0; }, 30), 0);
  game::levelscript* level = Level();
  EXPECT_FALSE(player->SpawnedTank->activeSelf()) << "the tanker stays behind";
  EXPECT_TRUE(level->isJustTruck);
  EXPECT_FALSE(level->IsAnotherCutScene) << "the next finish closes the level";
  EXPECT_FLOAT_EQ(player->driveController->engineTorque, 10000);
  EXPECT_FLOAT_EQ(player->MainCamera->pitch, 25);
  EXPECT_FLOAT_EQ(player->MainCamera->distance, 18);
  EXPECT_FLOAT_EQ(player->MainCamera->height, 8);
  engine::Vector3 at = player->transform()->position(), start = level->StartPos2->transform()->position();
  EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 1) << "the truck stands at task 2's start";
  engine::GameObject* finish = run.gm()->finishPoint.get();
  EXPECT_TRUE(finish->activeSelf());
  engine::Vector3 f = finish->transform()->position(), f2 = level->FinalPos2->transform()->position();
  EXPECT_LT(std::hypot(f.x - f2.x, f.z - f2.z), 0.01);
  EXPECT_TRUE(finish->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(player->finishlineCross);
  EXPECT_EQ(level->LevelsCheckPoints, level->Task2CheckPoints);
  EXPECT_FALSE(run.ui()->isPause);
}

TEST(Cutscene, LevelThirteenRunsThreeTasksWithBothRefuels) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 13}});
  for (int task = 1; task <= 3; ++task) {
    SCOPED_TRACE("task " + std::to_string(task));
    ASSERT_GT(Until(run, [&] { return PlayersTurn(run); }, 60), 0);
    ClearTraffic(run);
    if (task == 3) {
      engine::Vector3 at = game::PlayerScript::instance->transform()->position();
      engine::Vector3 start = Level()->StartPos3->transform()->position();
      EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 1) << "task 3 starts at StartPos3";
      EXPECT_EQ(Count(run, "Stop"), 1) << "after the refuel on the way";
      EXPECT_EQ(Level()->LevelsCheckPoints, Level()->Task3CheckPoints);
    }
    ASSERT_TRUE(run.Exec("autodrive 600"));
  }
  ASSERT_GT(Until(run, [&] { return run.scene() == "Game Over"; }, 30), 0);
  EXPECT_EQ(Count(run, "Stop"), 2) << "the refuel between tasks 2 and 3, and the closing one";
  EXPECT_EQ(Count(run, "Refuel reset"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
}

TEST(Cutscene, ASkippedOpeningHandsTheControlsOverAtOnceAndPlaysNoFurther) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.runner().Seconds(2);
  ASSERT_TRUE(run.Exec("click Canvas/SkipBtn"));
  run.runner().Frames(1);
  EXPECT_TRUE(run.ui()->controlsHandedOver());
  EXPECT_FALSE(run.ui()->isPause);
  EXPECT_FALSE(Level()->CutScene->activeSelf());
  EXPECT_FALSE(engine::GameObject::Find("SkipBtn"));
  EXPECT_TRUE(kit::VehicleController::current());
  size_t steps = run.runner().engine().trace().Select("cutscene").size();
  run.runner().Seconds(15);
  EXPECT_EQ(run.runner().engine().trace().Select("cutscene").size(), steps) << "the script stopped";
  EXPECT_EQ(Count(run, "Text on"), 0) << "only the run's steps happened";
  EXPECT_EQ(run.ui()->phase(), game::RunPhase::kCountdown);
}

TEST(Cutscene, ASkippedClosingCompletesTheLevelAtOnce) {
  Launch run({{"Mode", 0}, {"CurrentLevel", 4}});
  ASSERT_GT(Until(run, [&] { return run.ui()->controlsHandedOver(); }), 0);
  Level()->FinalCutSceneFun();
  run.runner().Seconds(1);
  ASSERT_TRUE(run.Exec("click Canvas/SkipBtn"));
  double skipped = Now(run);
  EXPECT_TRUE(run.ui()->isComOrFail);
  double stored = Until(run, [] { return engine::PlayerPrefs::GetString("GameOverStatus") == "LevelCompleted"; });
  EXPECT_NEAR(stored - skipped, 3, 2 * kFrame);
  EXPECT_EQ(run.Loads("Game Over"), 0);
  run.runner().Seconds(1);
  EXPECT_EQ(run.Loads("Game Over"), 1);
}

class CutsceneParts : public testsupport::EngineTest {};

TEST_F(CutsceneParts, FadeBothIsBlackAtHalfASecondAndClearsFromOneToOneAndAHalf) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  engine::GameObject* screen = engine::GameObject::Create("FadeScreen", canvas->transform());
  auto* image = screen->AddComponent<engine::Image>();
  image->color({0, 0, 0, 0});
  auto* fader = canvas->AddComponent<game::FadeInFadeOutManager>();
  fader->fadeScreen = image;
  Frames(1);
  fader->FadeBoth(0.5f);
  double elapsed = 0;
  auto alphaAt = [&](double t) {
    Seconds(t - elapsed);
    elapsed = t;
    return image->color().a;
  };
  EXPECT_NEAR(alphaAt(0.25), 0.5f, 0.05f);
  EXPECT_NEAR(alphaAt(0.5), 1, 1e-3f);
  EXPECT_NEAR(alphaAt(1.0), 1, 0.05f);
  EXPECT_NEAR(alphaAt(1.25), 0.5f, 0.05f);
  EXPECT_NEAR(alphaAt(1.5), 0, 1e-3f);
}

TEST_F(CutsceneParts, TheDescriptionTypesFortyCharactersInOnePointTwoSecondsAndWaitsOutAPause) {
  engine::GameObject* go = engine::GameObject::Create("DiscriptionText");
  auto* text = go->AddComponent<engine::Text>();
  text->text("DILIVER PETROL TO THE PETROL PUMP TODAY.");
  ASSERT_EQ(text->text().size(), 40u);
  go->SetActive(false);
  auto* typer = go->AddComponent<game::UiTextAnimatorScript>();
  go->SetActive(true);
  Frames(1);
  EXPECT_LE(text->text().size(), 1u);
  Seconds(0.6 - kFrame);
  EXPECT_EQ(text->text().size(), 20u) << "on time, not a frame late per character";
  engine::Time::timeScale(0);
  Seconds(1);
  EXPECT_EQ(text->text().size(), 20u) << "the paused game stops the typing";
  engine::Time::timeScale(1);
  Seconds(0.57);
  EXPECT_EQ(text->text().size(), 39u);
  Seconds(0.04);
  EXPECT_EQ(text->text(), "DILIVER PETROL TO THE PETROL PUMP TODAY.");
  EXPECT_FALSE(typer->typing());
}

}  // namespace
