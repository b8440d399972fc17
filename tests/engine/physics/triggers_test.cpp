/*
 * Checks that trigger zones report one enter, a stay for each further step and one exit, whichever
 * way the overlap begins or ends. The recorder on each box notes the hooks it receives, and the
 * tests compare those lists for both sides of a pair. Overlaps start and stop by movement,
 * teleporting, switching objects or colliders on and off, and destruction. Further tests cover
 * bodies with several colliders, frozen bodies and sleeping ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

using Strings = std::vector<std::string>;
using ::testing::UnorderedElementsAre;

class Triggers : public PhysicsTest {};

// Drives kinematic bodies the way traffic does: a target pose every fixed step.
struct Driver : Component {
  Vector3 step;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    // Steps from the body's own position, so the motion adds up from one fixed step to the next.
    rb->MovePosition(rb->position() + step);
  }
};

enum class Mover { kDynamic, kKinematicVelocity, kKinematicMovePosition };
// Indexed by the enum's value, so the order must match Mover; the names also end the test names.
constexpr const char* kMoverNames[] = {"Dynamic", "KinematicVelocity", "KinematicMovePosition"};
void PrintTo(Mover m, std::ostream* os) {
  *os << kMoverNames[static_cast<int>(m)];
}

class TriggerCrossing : public Triggers, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerCrossing, EnterStayAndExitOnceEach) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 1, 2}, true);
  GameObject* mover = Box("Mover", {-4, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(mover, GetParam() != Mover::kDynamic);
  // Both ways move at 5 m/s, as 0.1 m per 0.02 s step is the same speed, so one set of expected
  // counts serves all three movers.
  if (GetParam() == Mover::kKinematicMovePosition)
    mover->AddComponent<Driver>()->step = {0.1f, 0, 0};
  else
    rb->velocity({5, 0, 0});

  Seconds(3);  // 5 m/s across 8 m: in at x = -1.5, out at x = 1.5
  EXPECT_GT(rb->position().x, 4.0f);
  // Compared without the stays, whose number can shift slightly with how the edges fall on the
  // steps.
  EXPECT_EQ(Log(mover)->Crossings(), (Strings{"enter Zone", "exit Zone"}));
  EXPECT_EQ(Log(zone)->Crossings(), (Strings{"enter Mover", "exit Mover"}));
  // 3 m of overlap at 0.1 m per step, less the step that reports the enter.
  EXPECT_NEAR(Log(mover)->Count("stay Zone"), 29, 2);
  // Both sides must hear the same number of stays, whatever the exact count.
  EXPECT_EQ(Log(zone)->Count("stay Mover"), Log(mover)->Count("stay Zone"));
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Mover::kDynamic, Mover::kKinematicVelocity,
                                           Mover::kKinematicMovePosition),
                         [](const ::testing::TestParamInfo<Mover>& info) {
                           return std::string(kMoverNames[static_cast<int>(info.param)]);
                         });

enum class SwitchOff { kDisableCollider, kDeactivateZone, kDestroyZone, kDeactivateMover };
// Indexed by the enum's value, so the order must match SwitchOff.
constexpr const char* kSwitchOffNames[] = {"DisableCollider", "DeactivateZone", "DestroyZone",
                                           "DeactivateMover"};
void PrintTo(SwitchOff w, std::ostream* os) {
  *os << kSwitchOffNames[static_cast<int>(w)];
}

class TriggerSwitchedOff : public Triggers, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(TriggerSwitchedOff, ExitsOnceAndStaysQuiet) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 1, 4}, true);
  GameObject* mover = Box("Mover", {0, 0, 0}, {1, 1, 1});
  Body(mover);
  // Both recorders are fetched before anything is switched off. The zone's is read later only when
  // the mover was deactivated, because in another case the zone has been destroyed by then.
  Contacts* moverLog = Log(mover);
  Contacts* zoneLog = Log(zone);
  Steps(3);
  ASSERT_EQ(moverLog->Crossings(), (Strings{"enter Zone"}));

  switch (GetParam()) {
    case SwitchOff::kDisableCollider:
      zone->GetComponent<BoxCollider>()->enabled(false);
      break;
    case SwitchOff::kDeactivateZone:
      zone->SetActive(false);
      break;
    case SwitchOff::kDestroyZone:
      Destroy(zone);
      break;
    case SwitchOff::kDeactivateMover:
      mover->SetActive(false);
      break;
  }
  // One step would be enough for the exit; the others would show a repeated exit or a late stay.
  Steps(10);
  if (GetParam() == SwitchOff::kDeactivateMover) {
    // The mover's own components are off now; the zone hears it go.
    EXPECT_EQ(zoneLog->Crossings(), (Strings{"enter Mover", "exit Mover"}));
    EXPECT_EQ(zoneLog->events.back(), "exit Mover");
    return;
  }
  EXPECT_EQ(moverLog->Crossings(), (Strings{"enter Zone", "exit Zone"}));
  EXPECT_EQ(moverLog->events.back(), "exit Zone") << "no stay after the exit";
  // There is no zone left to switch on again.
  if (GetParam() == SwitchOff::kDestroyZone) return;

  // Switched on again while the mover is still inside: a new crossing.
  if (GetParam() == SwitchOff::kDisableCollider)
    zone->GetComponent<BoxCollider>()->enabled(true);
  else
    zone->SetActive(true);
  Steps(2);
  // The mover never moved, so the second enter comes from the zone's return alone.
  EXPECT_EQ(moverLog->Crossings(), (Strings{"enter Zone", "exit Zone", "enter Zone"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerSwitchedOff,
                         ::testing::Values(SwitchOff::kDisableCollider, SwitchOff::kDeactivateZone,
                                           SwitchOff::kDestroyZone, SwitchOff::kDeactivateMover),
                         [](const ::testing::TestParamInfo<SwitchOff>& info) {
                           return std::string(kSwitchOffNames[static_cast<int>(info.param)]);
                         });

TEST_F(Triggers, DestroyedZoneExitArrivesWhileItCanStillBeRead) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 1, 4}, true);
  zone->tag("FreeModeCheckPoint");
  GameObject* mover = Box("Mover", {0, 0, 0}, {1, 1, 1});
  Body(mover);
  // Stays empty unless the exit hook runs while the zone's tag can still be read.
  std::string seenTag;
  struct ExitTag : Component {
    std::string* seen;
    void OnTriggerExit(Component* other) override { *seen = other->tag(); }
  };
  mover->AddComponent<ExitTag>()->seen = &seenTag;
  Steps(2);
  Destroy(zone);
  Steps(1);  // destroyed at the end of this frame
  EXPECT_EQ(seenTag, "FreeModeCheckPoint");
  // Further steps would bring out a second exit once the zone is gone.
  Steps(3);
  EXPECT_EQ(Log(mover)->Crossings(), (Strings{"enter Zone", "exit Zone"}));
}

TEST_F(Triggers, ZoneSwitchingItselfOffInsideItsHandlerExitsAtOnce) {
  // A checkpoint switches itself off when passed; the truck hears enter, then exit.
  GameObject* zone = Box("CheckPoint", {0, 0, 0}, {4, 1, 4}, true);
  // Switches the zone off from inside its own enter hook, while the overlap is still being
  // reported.
  Log(zone)->onEnter = [zone](Component*) { zone->SetActive(false); };
  GameObject* truck = Box("Truck", {0, 0, -6}, {1, 1, 1});
  // The sensor's front edge is 0.8 + 0.25 = 1.05 m ahead of the truck's centre and the body's only
  // 0.5 m, so the sensor reaches the zone first and the zone is off before the body gets there.
  Box("Sensor", {0, 0, 0.8f}, {0.5f, 1, 0.5f}, true, 0, truck->transform());
  Body(truck)->velocity({0, 0, 5});
  Seconds(2);
  EXPECT_EQ(Log(truck)->Crossings(), (Strings{"enter CheckPoint", "exit CheckPoint"}));
  EXPECT_EQ(Log(zone)->Crossings().size(), 1u) << "the zone is off after its first enter";
}

TEST_F(Triggers, CompoundChildReportsToItsObjectAndTheBodysObject) {
  // The truck faces +x (yaw 90): its sensor 3 m ahead sits at world (3, 0, 0), not at (0, 0, -3).
  GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4}, false, 90);
  Rigidbody* rb = Body(truck);
  GameObject* sensor = Box("Sensor", {0, 0, 3}, {0.5f, 1, 0.5f}, true, 0, truck->transform());
  GameObject* ground = Box("Ground", {3, 0, 0}, {0.5f, 1, 0.5f}, true);
  GameObject* decoy = Box("Decoy", {0, 0, -3}, {0.5f, 1, 0.5f}, true);
  GameObject* coin = Box("Coin", {1.5f, 0, 0}, {4, 1, 3}, true);  // covers the body and the sensor
  Steps(2);

  EXPECT_EQ(sensor->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // Both enters fall in the same step, so their order is left open.
  EXPECT_THAT(Log(sensor)->Crossings(), UnorderedElementsAre("enter Ground", "enter Coin"));
  EXPECT_THAT(Log(truck)->Crossings(), UnorderedElementsAre("enter Ground", "enter Coin"))
      << "one enter of the coin although two colliders lie in it";
  // The zone is told of the collider that touched it, so it names the sensor and not the truck
  // that carries the body. The ground and the coin overlap as well, but neither has a body and no
  // event passes between them.
  EXPECT_EQ(Log(ground)->Crossings(), (Strings{"enter Sensor"}));
  EXPECT_THAT(Log(coin)->Crossings(), UnorderedElementsAre("enter Truck", "enter Sensor"));
  EXPECT_TRUE(Log(decoy)->events.empty());

  // The sensor moves with the body.
  rb->velocity({0, 0, 5});
  Steps(50);
  Vector3 at = sensor->transform()->position();
  EXPECT_NEAR(at.z, 5, 0.01f);
  // The small circle at the sensor's centre finds the sensor alone, since the truck's box ends at
  // x = 2 and the sensor is at x = 3.
  auto found = Physics::OverlapCircle(at, 0.1f, true);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], sensor->GetComponent<BoxCollider>());
  EXPECT_EQ(Log(truck)->Count("exit Ground"), 1);
  // The sensor leaves the coin at z = 1.5 + 0.25 = 1.75, but the truck's box stays in until 1.5 +
  // 1 = 2.5, and only then does the truck hear an exit.
  EXPECT_EQ(Log(truck)->Count("exit Coin"), 1) << "one exit, when the last of its colliders left";
  EXPECT_EQ(Log(truck)->Crossings().size(), 4u);
}

TEST_F(Triggers, FreezingInsideAStaticTriggerKeepsTheOverlap) {
  // Box2D drops a body's contacts with the static world when it turns kinematic.
  GameObject* zone = Box("Finish", {0, 0, 0}, {4, 1, 4}, true);
  GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(truck);
  Steps(2);
  rb->isKinematic(true);
  Steps(5);
  rb->isKinematic(false);
  Steps(5);
  EXPECT_EQ(Log(truck)->Crossings(), (Strings{"enter Finish"}));
  EXPECT_EQ(Log(zone)->Crossings(), (Strings{"enter Truck"}));
  // 2 + 5 + 5 = 12 steps, less the first, which reports the enter; the stays therefore go on while
  // the body is frozen.
  EXPECT_EQ(Log(truck)->Count("stay Finish"), 11);
}

TEST_F(Triggers, ZoneSwitchedOnAroundASleepingBodyIsEntered) {
  GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(truck);
  Seconds(2);
  // Asserted first, because an awake body would not show that the new zone reaches a sleeping one.
  ASSERT_TRUE(rb->IsSleeping());
  GameObject* zone = Box("CheckPoint", {0, 0, 0}, {4, 1, 4}, true);
  // Switched off before a step has run, so the zone's creation causes no enter and the single one
  // below comes from switching it on.
  zone->SetActive(false);
  Steps(1);
  zone->SetActive(true);
  Steps(2);
  EXPECT_EQ(Log(truck)->Crossings(), (Strings{"enter CheckPoint"}));
}

TEST_F(Triggers, TeleportedBodyEntersWhereItLands) {
  GameObject* zone = Box("Zone", {20, 0, 20}, {2, 1, 2}, true);
  GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(truck);
  rb->velocity({1, 0, 0});
  Steps(2);
  // The zone is at height 0 and the truck lands at height 3, yet it enters, because overlaps are
  // judged in the ground plane.
  truck->transform()->position({20, 3, 20});
  Steps(1);
  EXPECT_EQ(Log(truck)->Crossings(), (Strings{"enter Zone"}));
  EXPECT_EQ(Log(zone)->Crossings(), (Strings{"enter Truck"}));
  // One step at 1 m/s after landing at x = 20 adds 0.02 m.
  EXPECT_NEAR(rb->position().x, 20.02f, 1e-3f);
  EXPECT_FLOAT_EQ(truck->transform()->position().y, 3) << "height is the transform's";
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f) << "a teleport keeps the velocity";
}

}  // namespace
}  // namespace physicstest
