#include "kit/vehicle/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "kit/navigation/RoadGraph.h"
#include "kit/vehicle/Trailer.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using kit::Autopilot;
using kit::AutopilotStatus;

struct HitCounter : Component {
  int hits = 0;
  void OnCollisionEnter(const Collision&) override { ++hits; }
};

class Autopilots : public VehicleTest {
 protected:
  // Starts the truck (and a tanker) at the origin facing +z, engine running, autopilot engaged.
  Autopilot* Start(Vector3 target, bool tanker = true) {
    kit::VehicleController* v = NewTruck();
    if (tanker) tankerObject = AddTanker();
    v->StartEngine();
    Autopilot* ap = truck->AddComponent<Autopilot>();
    ap->SetTarget(target);
    ap->Engage();
    return ap;
  }
  // Runs until it arrives or `limit` seconds pass; returns the seconds taken.
  double RunUntilArrived(Autopilot* ap, double limit, const std::vector<Vector3>& road) {
    double start = engine_.clock().time;
    while (ap->status() != AutopilotStatus::kArrived && engine_.clock().time - start < limit) {
      Frames(1);
      worstTruck = std::max(worstTruck, kit::DistanceToPolyline(truck->transform()->position(), road));
      if (tankerObject) {
        Vector3 axle = tankerObject->transform()->TransformPoint(
            {0, 0, tankerObject->GetComponent<kit::Trailer>()->axle});
        worstTanker = std::max(worstTanker, kit::DistanceToPolyline(axle, road));
      }
    }
    return engine_.clock().time - start;
  }
  Handle<GameObject> tankerObject;
  float worstTruck = 0, worstTanker = 0;
};

TEST_F(Autopilots, DrivesThreeHundredMetresWithTwoBendsAndATankerOnTheRoad) {
  // Right, then left, each bend a 20 m arc: 303 m along the road from the truck to the target.
  std::vector<Vector3> points{{0, 0, -20}, {0, 0, 100}, {100, 0, 100}, {100, 0, 220}};
  MakeRoad(points, 20);
  std::vector<Vector3> road = kit::RoundCorners(points, 20);
  Autopilot* ap = Start({100, 0, 220});
  double seconds = RunUntilArrived(ap, 90, road);
  RecordProperty("seconds", std::to_string(seconds));
  RecordProperty("worstTruckOffset", std::to_string(worstTruck));
  RecordProperty("worstTankerOffset", std::to_string(worstTanker));
  ASSERT_EQ(ap->status(), AutopilotStatus::kArrived);
  EXPECT_LT(seconds, 45);
  EXPECT_LT(worstTruck, 3);
  EXPECT_LT(worstTanker, 4);
  EXPECT_LT(kit::PlanarDistance(truck->transform()->position(), {100, 0, 220}), ap->arrivalRadius);
  EXPECT_LT(vc()->speedKmh(), 4) << "it stops at the target";
  Seconds(2);
  EXPECT_LT(vc()->speedKmh(), 0.1f) << "and holds there";

  ap->Disengage();
  EXPECT_FALSE(vc()->hasDirectInput()) << "the player has the wheel back";
}

TEST_F(Autopilots, StopsShortOfAWallAndDrivesOnWhenItGoes) {
  MakeRoad({{0, 0, -20}, {0, 0, 300}});
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->position({0, 0, 120});
  wall->AddComponent<BoxCollider>()->size({12, 3, 1});
  auto* hits = wall->AddComponent<HitCounter>();
  Autopilot* ap = Start({0, 0, 280});
  Seconds(40);
  EXPECT_EQ(ap->status(), AutopilotStatus::kBlocked);
  EXPECT_EQ(ap->obstacle(), "Wall");
  EXPECT_EQ(hits->hits, 0) << "it never touched the wall";
  float bumper = truck->transform()->position().z + 3.5f;
  EXPECT_LT(bumper, 119.5f - 1);
  EXPECT_GT(bumper, 119.5f - ap->obstacleGap - 2) << "it came close before stopping";

  Destroy(wall);
  double seconds = RunUntilArrived(ap, 60, {{0, 0, -20}, {0, 0, 300}});
  EXPECT_EQ(ap->status(), AutopilotStatus::kArrived) << "after " << seconds << " s";
}

TEST_F(Autopilots, NoRouteWhenTheRoadsDoNotMeetAndNothingToDoWithoutATarget) {
  auto* roads = MakeRoad({{0, 0, -20}, {0, 0, 100}});
  roads->graph.AddRoad({{300, 0, 0}, {400, 0, 0}});
  Autopilot* ap = Start({350, 0, 0}, false);
  Frames(3);
  EXPECT_EQ(ap->status(), AutopilotStatus::kNoRoute);
  EXPECT_EQ(vc()->brakeInput(), 1) << "it waits with the brake on";

  // Checkpoints first (the ones it has not passed), then the finish.
  ap->ClearTarget();
  GameObject* checkpoint = GameObject::Create("CP1");
  checkpoint->tag("CheckPoint");
  checkpoint->transform()->position({0, 0, 60});
  GameObject* finish = GameObject::Create("Finish");
  finish->tag("Finish");
  finish->transform()->position({0, 0, 90});
  Frames(2);
  ASSERT_TRUE(ap->target().has_value());
  EXPECT_EQ(ap->target()->object.get(), checkpoint);
  EXPECT_FALSE(ap->target()->stop);
  Seconds(30);
  EXPECT_EQ(ap->targetsPassed(), 1);
  EXPECT_EQ(ap->target()->object.get(), finish);
  EXPECT_EQ(ap->status(), AutopilotStatus::kArrived);

  finish->SetActive(false);
  checkpoint->SetActive(false);
  ap->Disengage();
  ap->Engage();
  Frames(2);
  EXPECT_EQ(ap->status(), AutopilotStatus::kNoTarget);
}

}  // namespace
}  // namespace vehicletest
