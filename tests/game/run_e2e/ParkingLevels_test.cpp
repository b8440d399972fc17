// Every Parking level from a fresh scene load to "Game Over", driven by the built-in driver.
#include <gtest/gtest.h>

#include "e2e_launch.h"
#include "engine/prefs/prefs.h"

namespace e2e {
namespace {

class ParkingLevel : public ::testing::TestWithParam<int> {};

TEST_P(ParkingLevel, DrivenToItsBay) {
  const int level = GetParam();
  Launch run({{"Mode", 2}, {"CurrentLevel", level}});
  ASSERT_TRUE(run.Exec("wait 4"));
  ASSERT_TRUE(run.ui()->controlsHandedOver());
  ASSERT_TRUE(run.Exec("autodrive 300"));
  ASSERT_TRUE(run.Exec("wait 9"));
  EXPECT_EQ(run.scene(), "Game Over");
  EXPECT_EQ(run.Loads("Game Over"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3);
  int coins = engine::PlayerPrefs::GetInt("GPCoins");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelEarning"), coins + 175 * level);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Time"), 6);
}

// The sanitizer build drives one level; the release build drives them all.
#ifdef __SANITIZE_ADDRESS__
INSTANTIATE_TEST_SUITE_P(All, ParkingLevel, ::testing::Values(7));
#else
INSTANTIATE_TEST_SUITE_P(All, ParkingLevel, ::testing::Range(1, 11));
#endif

}  // namespace
}  // namespace e2e
