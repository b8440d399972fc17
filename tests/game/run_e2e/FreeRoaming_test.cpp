// Free roaming in the town with traffic: the truck goes over the edge into a drop-off zone,
// the run fails and free roaming starts again.
#include <gtest/gtest.h>

#include "e2e_launch.h"
#include "engine/physics/collider.h"
#include "game/run/PlayerScript.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/VehicleController.h"

namespace e2e {
namespace {

TEST(FreeRoaming, IntoTheGroundAndBackOnTheRoad) {
  Launch run({{"Mode", 1}});
  ASSERT_TRUE(run.Exec("wait 3"));
  ASSERT_TRUE(run.ui()->controlsHandedOver());
  EXPECT_EQ(run.ui()->phase(), game::RunPhase::kDriving);
  ASSERT_TRUE(run.Exec("drive 0.6 0 5"));
  EXPECT_TRUE(run.gm()->trafficSpawner->activeSelf());
  EXPECT_GT(kit::TrafficSpawner::Container()->transform()->childCount(), 0) << "traffic drives around";

  // A bridge edge just ahead of the truck.
  engine::Transform* truck = run.gm()->playerPrefab->transform();
  engine::GameObject* edge = engine::GameObject::Create("BridgeEdge");
  edge->tag("Ground");
  edge->transform()->position(truck->position() + truck->forward() * 14);
  edge->transform()->rotation(truck->rotation());
  auto* box = edge->AddComponent<engine::BoxCollider>();
  box->size({30, 3, 6});
  box->isTrigger(true);
  for (int i = 0; i < 20 && run.ui()->phase() == game::RunPhase::kDriving; ++i) ASSERT_TRUE(run.Exec("drive 1 0 0.5"));
  ASSERT_EQ(run.ui()->phase(), game::RunPhase::kFailPending);
  EXPECT_FALSE(run.gm()->playerPrefab->activeSelf()) << "the truck went over";

  ASSERT_TRUE(run.Exec("wait 2.2"));
  EXPECT_EQ(run.Loads("Game Play"), 2) << "free roaming starts again";
  EXPECT_EQ(run.Loads("Game Over"), 0);
  ASSERT_TRUE(run.Exec("wait 2"));
  ASSERT_TRUE(run.ui()->controlsHandedOver());
  EXPECT_TRUE(kit::VehicleController::current()->engineRunning());
  ASSERT_TRUE(run.Exec("drive 0.6 0 3"));
  EXPECT_GT(kit::VehicleController::current()->speedKmh(), 10);
}

}  // namespace
}  // namespace e2e
