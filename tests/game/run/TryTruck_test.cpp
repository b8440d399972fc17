// The gameplay HUD's try-a-truck offer: opening it freezes the truck, declining lets it go,
// a watched video rolls a truck and Drive restarts the run with it.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/prefs/prefs.h"
#include "engine/settings.h"
#include "game/state/DataManager.h"
#include "kit/vehicle/VehicleController.h"
#include "run_fixture.h"
#include "support/game_launch.h"

namespace runtest {
namespace {

// Walks through the truck offer with real clicks on the HUD, except that the video's reward is
// called directly. The first test declines once, then accepts, and follows the stored vehicle
// number from the roll through Drive to the reloaded scene. The number lives in DataManager and
// the former one in PlayerPrefs, which is how the choice outlives the reload. The second test owns
// every truck, so there is nothing left to roll.
engine::Rigidbody* Body(RunLaunch& run) {
  return run.gm()->playerPrefab->GetComponent<engine::Rigidbody>();
}

TEST(TryTruck, TheOfferFreezesTheTruckAndAWatchedVideoRestartsTheRunWithThePick) {
  Level() = {};
  RunLaunch run({{"Mode", 1}});
  engine::Application::SetOffline(false);
  // Both settings are made before the offer is opened, so that the run counts as online.
  run.engine().settings().Set("Reachability", "lan");
  run.Seconds(3);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckBtn"));
  run.Frames(2);
  EXPECT_TRUE(run.ui()->isPause);
  EXPECT_TRUE(Body(run)->isKinematic()) << "frozen where it is";
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckOffer/Box/NoThanks"));
  run.Frames(2);
  EXPECT_FALSE(run.ui()->isPause);
  EXPECT_FALSE(Body(run)->isKinematic());

  // Read before the roll, because the roll overwrites the current vehicle.
  int before = game::DataManager::Instance->CurrentVehicleGetSet();
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckBtn"));
  // The watched video's reward (the results' tests play the video itself).
  run.ui()->DoTryNewPlane();
  run.Seconds(0.5);
  EXPECT_FALSE(run.gm()->playerPrefab->activeSelf()) << "the player's truck makes room for the roll";
  ASSERT_TRUE(run.ui()->TryTruckPanel->activeSelf());
  // Gives the roll time to settle; the stored number is read only afterwards.
  run.Seconds(2.5);
  int picked = game::DataManager::Instance->CurrentVehicleGetSet();
  EXPECT_GE(picked, 4) << "only truck 1 is owned: trucks 4 to 8";
  EXPECT_LE(picked, 8);
  // The truck used before is kept under its own key while the borrowed one is current.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SavePreviousPlaneValue", 0), before);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckPanel/Box/DriveBtn"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isRandomPlaneTry", 0), 1);
  run.Seconds(4);
  EXPECT_EQ(run.scene(), "Game Play") << "the same run again";
  // Vehicle numbers start at 1 and the array at 0, so truck 6 is element 5. The manager is fetched
  // again because the scene has been reloaded.
  EXPECT_EQ(run.gm()->playerPrefab.get(), run.gm()->players_Array[static_cast<size_t>(picked - 1)].get())
      << "with the picked truck";
}

TEST(TryTruck, WithEveryTruckOwnedTheVideoButtonGoes) {
  Level() = {};
  // Ownership is one key per truck, Vehicle1 to Vehicle10, and must be stored before the launch.
  std::map<std::string, PrefValue> prefs{{"Mode", 1}};
  for (int k = 1; k <= 10; ++k)
    prefs["Vehicle" + std::to_string(k)] = 1;
  RunLaunch run(prefs, 1, /*online=*/true);
  run.Seconds(3);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckBtn"));
  ASSERT_TRUE(run.Exec("click Canvas/HUD/TryTruckOffer/Box/RandomTryBtn"));
  run.Frames(2);
  // The click is accepted but takes the button away instead of opening the roll.
  EXPECT_FALSE(run.ui()->RandomTryBtn->activeSelf());
  EXPECT_FALSE(run.ui()->TryTruckPanel->activeSelf());
}

}  // namespace
}  // namespace runtest
