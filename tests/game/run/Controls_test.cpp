// The three control schemes as a player uses them: the wheel dragged by a finger, the
// steering buttons, tilt; the pedals in every scheme.
#include <gtest/gtest.h>

#include "game/run/DrivingControls.h"
#include "kit/vehicle/VehicleController.h"
#include "run_fixture.h"

namespace runtest {
namespace {

kit::VehicleController* Truck(RunLaunch& run) {
  return run.gm()->playerPrefab->GetComponent<kit::VehicleController>();
}

TEST(DrivingControls, TheWheelFollowsTheFingerAndSpringsBack) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 0}});
  run.UntilDriving();
  EXPECT_TRUE(GameObject::Find("WheelGroup"));
  EXPECT_FALSE(GameObject::Find("ButtonsGroup"));
  // The wheel's centre is at (230, 230): from above it round to its right is a quarter turn.
  ASSERT_TRUE(run.Exec("touch 230 380 down"));
  ASSERT_TRUE(run.Exec("touch 380 230 move"));
  ASSERT_TRUE(run.Exec("frames 3"));
  EXPECT_NEAR(kit::VehicleController::touchControls().wheel, 90.0f / 270.0f, 0.02f);
  EXPECT_GT(Truck(run)->steerInput(), 0.3f);
  ASSERT_TRUE(run.Exec("touch 380 230 up"));
  ASSERT_TRUE(run.Exec("wait 0.5"));
  EXPECT_EQ(kit::VehicleController::touchControls().wheel, 0);
}

TEST(DrivingControls, ThePedalsDriveInEveryScheme) {
  for (int scheme : {0, 1, 2}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", scheme}});
    run.UntilDriving();
    float z = run.gm()->playerPrefab->transform()->position().z;
    ASSERT_TRUE(run.Exec("touch 1750 190 down"));  // the gas pedal
    ASSERT_TRUE(run.Exec("wait 3"));
    EXPECT_TRUE(kit::VehicleController::touchControls().gas);
    ASSERT_TRUE(run.Exec("touch 1750 190 up"));
    ASSERT_TRUE(run.Exec("frames 2"));
    EXPECT_FALSE(kit::VehicleController::touchControls().gas);
    EXPECT_GT(run.gm()->playerPrefab->transform()->position().z, z + 5);
  }
}

TEST(DrivingControls, ButtonsAndTiltSteer) {
  {
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 1}});
    run.UntilDriving();
    EXPECT_TRUE(GameObject::Find("ButtonsGroup"));
    ASSERT_TRUE(run.Exec("touch 370 170 down"));  // the right button
    ASSERT_TRUE(run.Exec("wait 0.5"));
    EXPECT_GT(Truck(run)->steerInput(), 0.5f);
    ASSERT_TRUE(run.Exec("touch 370 170 up"));
  }
  {
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 2}});
    run.UntilDriving();
    EXPECT_TRUE(GameObject::Find("TiltGroup"));
    ASSERT_TRUE(run.Exec("tilt -0.4 0 -0.9"));
    ASSERT_TRUE(run.Exec("wait 0.2"));
    EXPECT_LT(Truck(run)->steerInput(), -0.2f);
  }
}

}  // namespace
}  // namespace runtest
