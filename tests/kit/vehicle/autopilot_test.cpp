/*
 * Drives a simulated truck by autopilot along roads built in the test and checks that it arrives,
 * keeps to the road and its lane, and deals with walls, missing routes and standing cars. The
 * usual order is to make the road, place any obstacles, then start the truck with a target and
 * step frames until it arrives or time runs out. Offsets from the road are sampled every frame, so
 * a brief swerve counts as much as a lasting one. The last test turns this round and watches a
 * traffic car react to a parked truck.
 */
#include "kit/vehicle/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "kit/navigation/RoadGraph.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/Trailer.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using kit::Autopilot;
using kit::AutopilotStatus;

// Attached to an obstacle, it counts the contacts that begin there, so a test can prove that
// nothing touched it at any moment of the run.
struct HitCounter : Component {
  int hits = 0;
  void OnCollisionEnter(const Collision&) override { ++hits; }
};

class Autopilots : public VehicleTest {
 protected:
  // Starts the truck (and a tanker) at the origin facing +z, engine running, autopilot engaged.
  Autopilot* Start(Vector3 target, bool tanker = true) {
    kit::VehicleController* v = NewTruck();
    // The tanker is hitched before the engine starts and the autopilot engages, so the whole drive
    // is made with the load on.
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
    // The loop also ends when the time limit runs out, so callers have to check the status: the
    // returned time alone doesn't prove arrival.
    while (ap->status() != AutopilotStatus::kArrived && engine_.clock().time - start < limit) {
      Frames(1);
      worstTruck = std::max(worstTruck, kit::DistanceToPolyline(truck->transform()->position(), road));
      if (tankerObject) {
        // The tanker is measured at its axle, where its wheels run, and not at its origin. The
        // axle's local offset is turned into a world point first.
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
  // The truck's 303 m are 80 straight, a 31.4 m arc, 60 straight, another 31.4 m arc and 100
  // straight. Each 20 m arc takes 20 m off the legs it joins.
  MakeRoad(points, 20);
  // Rounded with the same radius as the road itself. Measured against the sharp corners, a truck
  // following the arc correctly would seem to be several metres off.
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
  // The front bumper is 3.5 m ahead of the truck's origin. The wall is 1 m thick and centred on z
  // 120, so its near face is at 119.5.
  float bumper = truck->transform()->position().z + 3.5f;
  EXPECT_LT(bumper, 119.5f - 1);
  EXPECT_GT(bumper, 119.5f - ap->obstacleGap - 2) << "it came close before stopping";

  Destroy(wall);
  // Being blocked is not final: once the wall has gone, the autopilot drives on without being
  // engaged again.
  double seconds = RunUntilArrived(ap, 60, {{0, 0, -20}, {0, 0, 300}});
  EXPECT_EQ(ap->status(), AutopilotStatus::kArrived) << "after " << seconds << " s";
}

TEST_F(Autopilots, NoRouteWhenTheRoadsDoNotMeetAndNothingToDoWithoutATarget) {
  auto* roads = MakeRoad({{0, 0, -20}, {0, 0, 100}});
  // This road shares no node with the first, so the target lies on a road, but one that can't be
  // reached.
  roads->graph.AddRoad({{300, 0, 0}, {400, 0, 0}});
  Autopilot* ap = Start({350, 0, 0}, false);
  Frames(3);
  EXPECT_EQ(ap->status(), AutopilotStatus::kNoRoute);
  EXPECT_EQ(vc()->brakeInput(), 1) << "it waits with the brake on";

  // Checkpoints first (the ones it has not passed), then the finish.
  ap->ClearTarget();
  GameObject* checkpoint = GameObject::Create("CP1");
  // No target is set from here on. The autopilot finds these objects by their tags.
  checkpoint->tag("CheckPoint");
  checkpoint->transform()->position({0, 0, 60});
  GameObject* finish = GameObject::Create("Finish");
  finish->tag("Finish");
  finish->transform()->position({0, 0, 90});
  Frames(2);
  ASSERT_TRUE(ap->target().has_value());
  EXPECT_EQ(ap->target()->object.get(), checkpoint);
  // A checkpoint is driven through, not stopped at.
  EXPECT_FALSE(ap->target()->stop);
  Seconds(30);
  EXPECT_EQ(ap->targetsPassed(), 1);
  EXPECT_EQ(ap->target()->object.get(), finish);
  EXPECT_EQ(ap->status(), AutopilotStatus::kArrived);

  // With both objects inactive, engaging again starts a search that finds nothing.
  finish->SetActive(false);
  checkpoint->SetActive(false);
  ap->Disengage();
  ap->Engage();
  Frames(2);
  EXPECT_EQ(ap->status(), AutopilotStatus::kNoTarget);
}

// Roads with traffic: a manager (whose lane the autopilot keeps) and a spawner that places
// only the cars a test asks for.
struct Traffic {
  Traffic() {
    manager = GameObject::Create("TrafficManager")->AddComponent<kit::TrafficManager>();
    spawner = GameObject::Create("TrafficSpawner")->AddComponent<kit::TrafficSpawner>();
    spawner->manager = manager;
    spawner->maxCars = 0;
  }
  kit::TrafficManager* manager;
  kit::TrafficSpawner* spawner;
};

TEST_F(Autopilots, KeepsTheTrafficsLaneAndPassesACarStandingInIt) {
  MakeRoad({{0, 0, -20}, {0, 0, 400}});
  Traffic traffic;
  // Distance along the road counts from its start at z -20, so 170 along is z 150.
  kit::TrafficCar* broken = traffic.spawner->SpawnCar(0, 1, 170);  // in the truck's lane at z 150
  broken->enabled(false);                                          // stands, as a broken-down car
  auto* hits = broken->gameObject()->AddComponent<HitCounter>();
  Autopilot* ap = Start({0, 0, 300});
  // The truck passes on the left, where x is negative, so widest keeps the smallest x seen and
  // starts from the centre line.
  float worstLane = 0, widest = 0;
  double start = engine_.clock().time;
  while (ap->status() != AutopilotStatus::kArrived && engine_.clock().time - start < 90) {
    Frames(1);
    Vector3 p = truck->transform()->position();
    // Lane keeping is judged only between z 40 and 110. Before that the truck is still moving over
    // from x 0, and after it the pass around the car at 150 may begin.
    if (p.z > 40 && p.z < 110) worstLane = std::max(worstLane, std::fabs(p.x - traffic.manager->laneOffset));
    if (std::fabs(p.z - 150) < 3) widest = std::min(widest, p.x);
  }
  ASSERT_EQ(ap->status(), AutopilotStatus::kArrived);
  EXPECT_FLOAT_EQ(ap->laneOffset(), traffic.manager->laneOffset);
  EXPECT_LT(worstLane, 0.5f) << "it keeps right of the centre line";
  EXPECT_LT(widest, -0.5f) << "out in the other lane beside the car";
  EXPECT_EQ(ap->passesStarted(), 1);
  EXPECT_EQ(hits->hits, 0) << "it never touched the car";
  EXPECT_LT(kit::PlanarDistance(truck->transform()->position(), {0, 0, 300}), 2) << "the stop is on the mark";
}

TEST_F(Autopilots, ACarHeldUpByTheTruckBacksOffStaysBackAndDrivesOnWhenTheTruckHasGone) {
  MakeRoad({{0, 0, -20}, {0, 0, 400}});
  Traffic traffic;
  NewTruck();  // engine off, standing across the car's lane at z 100
  // x 1.8 is the middle of the right-hand lane, and the quarter turn lays the truck across it.
  truck->transform()->position({1.8f, 0.5f, 100});
  truck->transform()->eulerAngles({0, 90, 0});
  kit::TrafficCar* car = traffic.spawner->SpawnCar(0, 1, 40);
  float stopped = 0;  // the furthest it came
  for (int i = 0; i < 12 * 60; ++i) {
    Frames(1);
    // The maximum is kept because the car later backs away, which makes its along value fall
    // again.
    stopped = std::max(stopped, car->along);
  }
  EXPECT_LT(car->speed, 0.1f);
  // The truck at z 100 is 120 along the road. Taking off 1.2 for half the truck's width and half
  // the car's length leaves the furthest the car's middle can come without touching.
  EXPECT_LT(stopped, 100 + 20 - 1.2f - traffic.manager->carLength / 2) << "it stopped short of the truck";
  Seconds(10);
  EXPECT_NEAR(car->along, stopped - traffic.manager->yieldDistance, 1.5f) << "it gave way";
  Seconds(10);
  // The second wait shows that the car doesn't creep forward again and repeat the manoeuvre while
  // the truck still stands there.
  EXPECT_NEAR(car->along, stopped - traffic.manager->yieldDistance, 1.5f) << "and stayed back";
  truck->transform()->position({40, 0.5f, 100});
  Seconds(10);
  EXPECT_GT(car->along, stopped + 40) << "it drove on";
}

}  // namespace
}  // namespace vehicletest
