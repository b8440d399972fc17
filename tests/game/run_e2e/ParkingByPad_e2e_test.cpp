// A Parking level driven to its bay with the game controller alone, from a script of `pad`
// commands: the stick and the triggers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e_launch.h"
#include "engine/prefs/prefs.h"

namespace e2e {
namespace {

TEST(ParkingByPad, TheFirstLevelParkedWithThePadAlone) {
  Launch run({{"Mode", 2}, {"CurrentLevel", 1}});
  std::ifstream in(FUELRUN_SOURCE_DIR "/tests/game/run_e2e/parking_by_pad.fuelrun");
  ASSERT_TRUE(in);
  std::string line;
  int pads = 0;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    ASSERT_TRUE(run.Exec(line));
    pads += line.rfind("pad ", 0) == 0;
  }
  EXPECT_GE(pads, 6);
  EXPECT_EQ(run.scene(), "Game Over");
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "LevelCompleted");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Stars"), 3);
}

}  // namespace
}  // namespace e2e
