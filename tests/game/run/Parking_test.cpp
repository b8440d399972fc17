// A Parking level on the fixture's road from its scene load to the results: the opening
// hands the controls over, the built-in driver parks, the closing completes the level.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/run/FadeInFadeOutManager.h"
#include "kit/vehicle/VehicleController.h"
#include "run_fixture.h"

namespace runtest {
namespace {

// Follows a Parking level through its timed stages, then checks two neighbouring rules: when the
// obstacle bar shows and how the screen fader runs. The first test is one continuous timeline in
// which each Seconds call adds to those before it, so changing one wait shifts every later check.
// The controls must be handed over before autodrive is given, and the phase must be complete
// before the closing is timed. The fader test uses free roaming and reads only the image's alpha
// and whether it takes touches.
TEST(ParkingRun, OpeningDriveClosingAndTheResults) {
  Level() = {};
  RunLaunch run({{"Mode", 2}, {"CurrentLevel", 4}});
  EXPECT_EQ(run.ui()->phase(), game::RunPhase::kIntro);
  run.Seconds(0.5);
  EXPECT_TRUE(run.ui()->isPause) << "the opening holds the HUD";
  run.Seconds(2);
  EXPECT_FALSE(run.ui()->controlsHandedOver()) << "the opening shot lasts 2.4 s after its first fade";
  // Three seconds in all since the launch, against 2.5 at the check before.
  run.Seconds(0.5);
  ASSERT_TRUE(run.ui()->controlsHandedOver());
  EXPECT_FALSE(run.ui()->isPause);
  EXPECT_TRUE(run.gm()->playerPrefab->GetComponent<kit::VehicleController>()->engineRunning());
  EXPECT_FALSE(run.gm()->Arrow->activeSelf()) << "Parking has no arrow";
  ASSERT_TRUE(run.Exec("autodrive 120"));
  EXPECT_EQ(run.ui()->phase(), game::RunPhase::kComplete);
  run.Seconds(0.5);
  EXPECT_TRUE(run.ui()->isPause) << "the closing cutscene holds the HUD";
  EXPECT_TRUE(run.gm()->playerPrefab->GetComponent<engine::Rigidbody>()->isKinematic()) << "parked dead";
  // The completion text is up 5.6 s after parking, and the record is stored by 8.5 s.
  run.Seconds(5.1);
  EXPECT_TRUE(run.ui()->comFailTextImage[0]->activeSelf());
  run.Seconds(2.9);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3);
  // Level 4 at 175 each; without a clock the lowest rate applies although the stars are three.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelEarning"), 700);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Time"), 6);
  run.Seconds(0.6);
  EXPECT_EQ(run.scene(), "Game Over");
  EXPECT_EQ(run.Loads("Game Over"), 1);
}

TEST(ParkingRun, FirstLevelsHideTheObstacleBar) {
  for (int level : {3, 4}) {
    RunLaunch run({{"Mode", 2}, {"CurrentLevel", level}});
    run.Frames(2);
    EXPECT_EQ(GameObject::Find("ObstacleDamage") != nullptr, level > 3) << level;
    // Switching the HUD back on must not bring back a bar that the level hides, so the same check
    // runs again.
    run.gm()->SetGameThings(true);  // the HUD back after the opening
    EXPECT_EQ(GameObject::Find("ObstacleDamage") != nullptr, level > 3) << level;
    EXPECT_FALSE(run.ui()->timeText->gameObject()->activeInHierarchy());
  }
}

TEST(ScreenFader, FadeBothIsBlackAtItsDurationAndClearsASecondLater) {
  RunLaunch run({{"Mode", 1}});
  // Lets the opening and its own fades pass, so that only the fade started below moves the alpha.
  run.Seconds(3);
  auto* fader = game::FadeInFadeOutManager::instance.get();
  auto* image = fader->fadeScreen.get();
  fader->FadeBoth(0.5f);
  run.Seconds(0.52);
  EXPECT_NEAR(image->color().a, 1, 0.05);
  // Measured from FadeBoth: black at 0.52 s, still black at 1.0 s, half clear at 1.25 s and clear
  // at 1.55 s.
  run.Seconds(0.48);
  EXPECT_NEAR(image->color().a, 1, 0.05);
  run.Seconds(0.25);
  EXPECT_NEAR(image->color().a, 0.5f, 0.1);
  run.Seconds(0.3);
  EXPECT_NEAR(image->color().a, 0, 0.02);
  EXPECT_FALSE(image->raycastTarget());
  fader->FadeIn(true);
  EXPECT_TRUE(image->raycastTarget()) << "only a fade that asks for it catches touches";
}

}  // namespace
}  // namespace runtest
