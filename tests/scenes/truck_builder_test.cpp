/*
 * Builds trucks and tankers on a fresh engine and checks their tagged parts, their pulling power
 * and how a second tanker follows the first. BuildTruck() leaves the engine off and the tankers
 * inactive, so a test first activates the tankers it wants, then starts the engine and sets direct
 * input, and only then lets simulated time pass. Positions and speeds are compared after that
 * time, with limits wide enough for small changes in handling.
 */
#include "scenes/world/TruckBuilder.h"

#include <gtest/gtest.h>

#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "kit/vehicle/Trailer.h"
#include "kit/vehicle/VehicleController.h"
#include "support/engine_fixture.h"

namespace scenes::world {
namespace {

using engine::GameObject;
using engine::Vector3;

class TruckBuilder : public testsupport::EngineTest {
 protected:
  // Full throttle for `seconds` on open ground; returns the metres covered.
  float Sprint(kit::VehicleController* v, double seconds) {
    // The result is the straight line from start to end, not the path driven. The direct input is
    // not released, so the truck is still at full throttle on return.
    Vector3 start = v->transform()->position();
    v->StartEngine();
    kit::DriveInput in;
    in.throttle = 1;
    v->SetDirectInput(in);
    Seconds(seconds);
    return (v->transform()->position() - start).magnitude();
  }
};

TEST_F(TruckBuilder, TheTruckCarriesTheTaggedPartsTheRunNeeds) {
  TruckObjects t = BuildTruck(2, {0, 0, 0}, 0);
  Frames(1);
  EXPECT_EQ(t.truck->name(), "Truck3");
  EXPECT_EQ(t.truck->tag(), "Player");
  EXPECT_EQ(t.truck->transform()->Find(kPlayerBody)->gameObject()->tag(), "PlayerBody");
  // This tag differs from the truck's own only in the case of its first letter, and both spellings
  // have to stay as they are.
  EXPECT_EQ(t.truck->transform()->Find(kCheckPointCollider)->gameObject()->tag(), "player");
  EXPECT_NE(t.truck->transform()->Find(kGroundSensor), nullptr);
  EXPECT_NE(t.truck->transform()->Find(kAllAudioSources), nullptr);
  ASSERT_EQ(t.tankers.size(), 5u);
  for (GameObject* tanker : t.tankers) {
    EXPECT_FALSE(tanker->activeSelf());
    EXPECT_EQ(tanker->transform()->parent(), t.truck->transform());
    EXPECT_EQ(tanker->transform()->Find(kSecondTankerSpawnPoint)->gameObject()->tag(),
              "SecondTankerSpawnPoint");
  }
  EXPECT_FALSE(t.controller->engineRunning());
}

TEST_F(TruckBuilder, TruckTenOutrunsTruckOneWithTheSameTanker) {
  TruckObjects slow = BuildTruck(0, {-20, 0, 0}, 0);
  // The trucks start 40 m apart side by side so that they do not touch, and both at z 0, so z
  // alone is the distance covered.
  TruckObjects fast = BuildTruck(9, {20, 0, 0}, 0);
  slow.tankers[0]->SetActive(true);
  fast.tankers[0]->SetActive(true);
  kit::DriveInput in;
  in.throttle = 1;
  for (auto* v : {slow.controller, fast.controller}) {
    v->StartEngine();
    v->SetDirectInput(in);
  }
  Seconds(8);
  float slowZ = slow.truck->transform()->position().z, fastZ = fast.truck->transform()->position().z;
  EXPECT_GT(fastZ, slowZ * 1.15f);
  // By now 38 s have passed, so this compares speeds after a long run, where the check above
  // compares the pull-away.
  Seconds(30);
  EXPECT_GT(fast.controller->speedKmh(), slow.controller->speedKmh() + 10);
}

TEST_F(TruckBuilder, ASecondTankerFollowsTheFirstOnItsDrawbar) {
  TruckObjects t = BuildTruck(0, {0, 0, 0}, 0);
  GameObject* first = t.tankers[0];
  first->SetActive(true);
  GameObject* second = BuildTanker(0, first);
  // The second tanker hangs under the truck in the hierarchy, not under the first tanker; only the
  // joint links the two.
  EXPECT_EQ(second->transform()->parent(), t.truck->transform());
  ASSERT_NE(second->GetComponent<engine::ConfigurableJoint>(), nullptr);
  Vector3 gap = first->transform()->position() - second->transform()->position();
  Sprint(t.controller, 10);
  Vector3 after = first->transform()->position() - second->transform()->position();
  // Only the length of the gap is compared, as its direction may change. The speed check below
  // makes sure the drawbar was really under load.
  EXPECT_NEAR(after.magnitude(), gap.magnitude(), 0.3f);
  EXPECT_GT(t.controller->speedKmh(), 30);
  EXPECT_EQ(second->GetComponent<kit::Trailer>()->towingVehicle(), t.controller);
}

}  // namespace
}  // namespace scenes::world
