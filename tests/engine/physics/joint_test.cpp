/*
 * Hitches a trailer to a driven truck and checks that joints hold the pair together, keep their
 * angle limits and report whether they are connected. Small components set the truck's motion and
 * the trailer's tyre grip in each fixed step, while the tests advance time and measure the result
 * through transforms. One test runs once per coupling from a table that supplies both the joint
 * and its tolerances. The others cover the sign of the hinge angle, a body switched off or
 * destroyed, and a joint whose object has no body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <utility>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// Drives the body ahead round a circle: forward at `speed`, turning at `turn` deg/s.
struct CircleDriver : Component {
  // At 30 degrees/s a circle takes 360 / 30 = 12 s, and 10 m/s makes its radius about 19 m. Both
  // are set again in each fixed step, so the trailer's pull never builds up in the truck's motion.
  float speed = 10, turn = 30;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    rb->velocity(transform()->forward() * speed);
    rb->angularVelocity(turn);
  }
};

// Tyre grip on the trailer's axle, which the world itself (having no ground friction) lacks.
struct AxleGrip : Component {
  Vector3 axle{0, 0, -2};
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    Vector3 at = transform()->TransformPoint(axle);
    Vector3 right = transform()->right();
    float sideways = Vector3::Dot(rb->GetPointVelocity(at), right);
    // Opposes only the sideways slip, so the trailer still rolls freely lengthways. Over a 0.02 s
    // step the push removes 10 * 0.02 = 20% of the slip through mass alone, and more by turning
    // the trailer, as it lands off centre; a much larger factor would overshoot.
    rb->AddForceAtPosition(right * (-sideways * rb->mass() * 10), at);
  }
};

struct HitchCase {
  // Also ends the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* name;
  std::function<Joint*(GameObject*)> make;
  float maxGap;    // metres between the two anchor points
  float maxSwing;  // degrees of the trailer's yaw against the truck's
};

// Failure messages (and test listings) name the case, not its bytes.
void PrintTo(const HitchCase& c, std::ostream* os) {
  *os << c.name;
}

class Hitch : public PhysicsTest, public ::testing::WithParamInterface<HitchCase> {};

// Adding 540 before the fmod and taking 180 after it wraps the difference into -180..180. Yaws of
// 350 and 10 give 10 - 350 + 540 = 200, then 20, not 340.
float YawGap(const Transform* a, const Transform* b) {
  float d = std::fmod(b->eulerAngles().y - a->eulerAngles().y + 540.0f, 360.0f) - 180.0f;
  return std::fabs(d);
}

TEST_P(Hitch, TrailerFollowsATurningBodyWithoutFlyingApart) {
  // Truck body from z = -2 to 2, hitch at z = -2.5, trailer from -3 to -9.
  GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
  Rigidbody* truckBody = Body(truck);
  truckBody->mass(8000);
  truck->AddComponent<CircleDriver>();
  GameObject* trailer = Box("Trailer", {0, 0, -6}, {2, 1, 6});
  Rigidbody* trailerBody = Body(trailer);
  trailerBody->mass(6000);
  trailerBody->drag(0.05f);
  trailer->AddComponent<AxleGrip>();
  Joint* joint = GetParam().make(trailer);
  // 3.5 m ahead of the trailer's centre at z = -6 is z = -2.5, the truck's hitch point, so the
  // joint starts with no gap to close.
  joint->anchor({0, 0, 3.5f});
  EXPECT_FALSE(joint->connected());
  joint->connectedBody(truckBody);  // coupled at run time
  EXPECT_TRUE(joint->connected());

  // The worst values of the whole run are kept, so a hitch that springs apart and recovers still
  // fails.
  float worstGap = 0, worstSwing = 0, fastest = 0;
  for (int frame = 0; frame < 600; ++frame) {  // 10 s: most of a 12 s circle
    Frames(1);
    Vector3 hitchOnTruck = truck->transform()->TransformPoint({0, 0, -2.5f});
    Vector3 hitchOnTrailer = trailer->transform()->TransformPoint({0, 0, 3.5f});
    worstGap = std::max(worstGap, Vector3::Distance(hitchOnTruck, hitchOnTrailer));
    worstSwing = std::max(worstSwing, YawGap(truck->transform(), trailer->transform()));
    fastest = std::max(fastest, trailerBody->velocity().magnitude());
  }
  EXPECT_LT(worstGap, GetParam().maxGap);
  EXPECT_LT(worstSwing, GetParam().maxSwing);
  EXPECT_LT(fastest, 12.0f) << "the trailer never outruns the truck by much";
  // The weld, with its 1 degree allowance, is left out because it must not swing.
  if (GetParam().maxSwing > 1) {
    EXPECT_GT(YawGap(truck->transform(), trailer->transform()), 0.5f) << "it swings in the turn";
  }
  // A pair that never moved would meet the gap and speed bounds too.
  EXPECT_GT(Vector3::Distance(trailer->transform()->position(), {0, 0, -6}), 5.0f);
}

// The bounds follow each joint's settings: 10.5 is the 10 degree limit plus half a degree of
// solver slack, and 1.02 is the 1 m rope plus 2 cm. The cases with free yaw get 40 degrees.
INSTANTIATE_TEST_SUITE_P(
    Couplings, Hitch,
    ::testing::Values(
        HitchCase{"Hinge", [](GameObject* go) -> Joint* { return go->AddComponent<HingeJoint>(); }, 0.05f,
                  40},
        HitchCase{"LimitedHinge",
                  [](GameObject* go) -> Joint* {
                    auto* h = go->AddComponent<HingeJoint>();
                    h->useLimits(true);
                    h->limits({-10, 10});
                    return h;
                  },
                  0.05f, 10.5f},
        HitchCase{"ConfigurableLocked",
                  [](GameObject* go) -> Joint* { return go->AddComponent<ConfigurableJoint>(); }, 0.05f, 40},
        HitchCase{"ConfigurableAngularLimit",
                  [](GameObject* go) -> Joint* {
                    auto* c = go->AddComponent<ConfigurableJoint>();
                    c->angularMotion(ConfigurableJointMotion::kLimited);
                    c->angularLimit(10);
                    return c;
                  },
                  0.05f, 10.5f},
        HitchCase{"ConfigurableRope",
                  [](GameObject* go) -> Joint* {
                    auto* c = go->AddComponent<ConfigurableJoint>();
                    c->linearMotion(ConfigurableJointMotion::kLimited);
                    c->linearLimit(1);
                    return c;
                  },
                  1.02f, 40},
        HitchCase{"ConfigurableWeld",
                  [](GameObject* go) -> Joint* {
                    auto* c = go->AddComponent<ConfigurableJoint>();
                    c->angularMotion(ConfigurableJointMotion::kLocked);
                    return c;
                  },
                  0.05f, 1}),
    [](const ::testing::TestParamInfo<HitchCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HingeAngleAndLimitsGrowWithTheYaw) {
  // Turning towards +x (a positive yaw), the trailer lags: its yaw against the truck's goes
  // negative, and a one-sided limit holds it there.
  auto swing = [this](JointLimits limits) {
    GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
    Rigidbody* truckBody = Body(truck);
    truckBody->mass(8000);
    truck->AddComponent<CircleDriver>();
    GameObject* trailer = Box("Trailer", {0, 0, -6}, {2, 1, 6});
    Body(trailer)->mass(6000);
    trailer->AddComponent<AxleGrip>();
    auto* hinge = trailer->AddComponent<HingeJoint>();
    hinge->anchor({0, 0, 3.5f});
    hinge->useLimits(true);
    hinge->limits(limits);
    hinge->connectedBody(truckBody);
    Seconds(3);
    float angle = hinge->angle();
    // Keeps the sign, unlike YawGap: a trailer at 355 and a truck at 5 give 350, which wraps to
    // -10.
    float yawGap =
        std::remainder(trailer->transform()->eulerAngles().y - truck->transform()->eulerAngles().y, 360.0f);
    Destroy(truck);
    Destroy(trailer);
    // Lets the destruction finish, since the next call builds its pair in the same place.
    Steps(1);
    return std::pair{angle, yawGap};
  };
  auto [lagging, lagGap] = swing({-10, 0});
  EXPECT_NEAR(lagging, -10, 0.2f);
  EXPECT_NEAR(lagGap, -10, 0.2f);
  // The same lag now pushes against the lower limit of 0, so the hinge cannot open at all.
  auto [held, heldGap] = swing({0, 10});
  EXPECT_NEAR(held, 0, 0.2f);
  EXPECT_NEAR(heldGap, 0, 0.2f);
}

TEST_F(PhysicsTest, JointComesBackWhenItsBodyIsSwitchedOnAgain) {
  GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
  Rigidbody* truckBody = Body(truck);
  // Far heavier than the trailer, so taking up the trailer's weight barely slows the truck from 5
  // m/s.
  truckBody->mass(1000);
  GameObject* trailer = Box("Trailer", {0, 0, -6}, {2, 1, 6});
  Body(trailer);
  auto* hinge = trailer->AddComponent<HingeJoint>();
  hinge->anchor({0, 0, 3.5f});
  hinge->connectedBody(truckBody);
  Steps(5);
  // Only the connection drops here; the hinge keeps its target and reconnects below without a new
  // connectedBody call.
  truck->SetActive(false);
  EXPECT_FALSE(hinge->connected());
  Steps(5);
  truck->SetActive(true);
  EXPECT_TRUE(hinge->connected());
  truckBody->velocity({0, 0, 5});
  Steps(50);
  EXPECT_NEAR(trailer->transform()->position().z, -1, 0.1f) << "pulled along 5 m";

  Destroy(truck);
  Steps(2);
  EXPECT_FALSE(hinge->connected());
  EXPECT_EQ(hinge->connectedBody(), nullptr);
}

TEST_F(PhysicsTest, JointWithoutABodyOfItsOwnWarnsAndHoldsNothing) {
  GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
  GameObject* loose = Box("Loose", {0, 0, -6}, {2, 1, 6});
  auto* hinge = loose->AddComponent<HingeJoint>();
  hinge->connectedBody(Body(truck));
  Steps(2);
  EXPECT_FALSE(hinge->connected());
  auto logs = LogTexts();
  // Exactly one warning, although two steps have run.
  EXPECT_EQ(
      std::count_if(logs.begin(), logs.end(),
                    [](const std::string& t) { return t.find("needs a Rigidbody") != std::string::npos; }),
      1);
}

}  // namespace
}  // namespace physicstest
