/*
 * Checks how a rigid body answers to velocities, forces, drag, mass and pose changes, comparing it
 * with values worked out by hand. Most tests make a body, push it, run a known number of 0.02 s
 * steps and read the pose back from the body or its transform. Others change bodies inside a
 * contact handler, or move a parent object and see what its children do. The last one runs a whole
 * scene in two separate engines and demands equal results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, YawFollowsTheBodyAngleWithTheEngineSign) {
  // A positive yaw turns +z towards +x; so do a positive turning rate and a positive torque.
  GameObject* go = Box("Truck", {0, 0, 0}, {1, 1, 2});
  Rigidbody* rb = Body(go);
  // Angular drag would slow the turn and leave the yaw short of 90 degrees/s * 1 s = 90.
  rb->angularDrag(0);
  rb->angularVelocity(90);
  Steps(50);
  EXPECT_NEAR(go->transform()->eulerAngles().y, 90, 0.1f);
  Vector3 f = go->transform()->forward();
  EXPECT_NEAR(f.x, 1, 1e-3f);
  EXPECT_NEAR(f.z, 0, 1e-3f);

  rb->angularVelocity(0);
  // A velocity change ignores mass, so 10 means 10 m/s, and 50 steps of 0.02 s then cover 10 m.
  rb->AddRelativeForce({0, 0, 10}, ForceMode::kVelocityChange);
  Steps(50);
  EXPECT_NEAR(rb->velocity().x, 10, 1e-3f) << "local forward is world +x now";
  EXPECT_NEAR(go->transform()->position().x, 10, 0.01f);

  rb->velocity({});
  rb->AddTorque(5, ForceMode::kVelocityChange);
  EXPECT_NEAR(rb->angularVelocity(), 5, 1e-3f);
}

TEST_F(Bodies, SwitchingToKinematicFreezesAndBackResumes) {
  GameObject* go = Box("Truck", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(go);
  rb->velocity({5, 0, 0});
  rb->angularVelocity(30);
  Steps(25);
  rb->isKinematic(true);
  Vector3 frozenAt = go->transform()->position();
  float frozenYaw = go->transform()->eulerAngles().y;
  // Forces applied while frozen must not pile up and be released later, which is why the velocity
  // is checked against its old 5 m/s after the switch back.
  for (int i = 0; i < 25; ++i) {
    rb->AddForce({1000, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(go->transform()->position(), frozenAt);
  EXPECT_FLOAT_EQ(go->transform()->eulerAngles().y, frozenYaw);
  // Reads as zero while frozen, though the old velocity is kept for the return.
  EXPECT_EQ(rb->velocity(), Vector3{});

  rb->isKinematic(false);
  EXPECT_NEAR(rb->velocity().x, 5, 1e-4f);
  Steps(25);
  EXPECT_NEAR(go->transform()->position().x, frozenAt.x + 2.5f, 0.01f);
  // 30 degrees/s for 0.5 s would add 15 degrees; asking for 10 leaves room for angular drag.
  EXPECT_GT(go->transform()->eulerAngles().y, frozenYaw + 10);
}

TEST_F(Bodies, HigherDragStopsSooner) {
  auto travel = [this](float dragValue) {
    GameObject* go = Box("Tanker", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(go);
    rb->velocity({0, 0, 10});
    // One step before the drag is set covers 10 * 0.02 = 0.2 m, the constant in the expected
    // distances below.
    Steps(1);
    rb->drag(dragValue);  // changed while it moves, as the tanker's drag is
    Seconds(8);
    float distance = go->transform()->position().z;
    Destroy(go);
    // Clears the body away before the next run starts from the same point.
    Steps(1);
    return distance;
  };
  float light = travel(0.05f), medium = travel(0.5f), heavy = travel(2);
  EXPECT_GT(light, medium);
  EXPECT_GT(medium, heavy);
  // v0 / drag for a long coast, less what 8 s leaves unfinished.
  EXPECT_NEAR(medium, 0.2f + 10 / 0.5f * (1 - std::exp(-0.5f * 8)), 0.6f);
  EXPECT_NEAR(heavy, 0.2f + 10 / 2.0f, 0.3f);
}

TEST_F(Bodies, MassScalesTheResponseToForces) {
  GameObject* a = Box("Light", {0, 0, 0}, {1, 1, 1});
  GameObject* b = Box("Heavy", {10, 0, 0}, {2, 1, 2});
  Rigidbody* light = Body(a);
  Rigidbody* heavy = Body(b);
  heavy->mass(4);
  light->AddForce({0, 0, 8}, ForceMode::kImpulse);
  heavy->AddForce({0, 0, 8}, ForceMode::kImpulse);
  // Impulses show in the velocity at once, with no step in between: 8 / 1 for the default mass and
  // 8 / 4 for the heavy body.
  EXPECT_NEAR(light->velocity().z, 8, 1e-4f);
  EXPECT_NEAR(heavy->velocity().z, 2, 1e-4f);
  // The shape only spreads the mass: a 2 x 2 box of 4 kg, I = m (w² + h²) / 12.
  EXPECT_NEAR(heavy->inertia(), 4 * 8 / 12.0f, 1e-3f);
}

TEST_F(Bodies, ExplosionPushesAlongTheGroundWithinItsRadius) {
  struct Case {
    Vector3 at;
    float upwards;
  };
  auto push = [this](Case c) {
    GameObject* go = Box("Piece", c.at, {0.5f, 1, 0.5f});
    Rigidbody* rb = Body(go);
    rb->mass(10);
    rb->AddExplosionForce(400, {0, 0, 0}, 10, c.upwards, ForceMode::kImpulse);
    Vector3 v = rb->velocity();
    Destroy(go);
    Steps(1);
    return v;
  };
  Vector3 flat = push({{2, 0, 0}, 0}), lifted = push({{2, 0, 0}, 3}), far = push({{12, 0, 0}, 0});
  // The push fades linearly to nothing at the radius: 400 * 0.8 / 10 kg = 32 m/s at 2 m.
  EXPECT_NEAR(flat.x, 400 * (1 - 2 / 10.0f) / 10, 1e-3f);
  EXPECT_NEAR(flat.z, 0, 1e-4f);
  // The upward shift of 3 leaves the fading alone and only tilts the push, so 2 / sqrt(13) of the
  // 32 m/s stays in the plane, about 17.8.
  EXPECT_NEAR(lifted.x, flat.x * 2 / std::sqrt(2 * 2 + 3 * 3.0f), 1e-2f) << "only the planar part acts";
  EXPECT_EQ(far, Vector3{});
}

TEST_F(Bodies, ChangesMadeInAContactHandlerApplyAfterTheStep) {
  Box("Wall", {0, 0, 0}, {1, 1, 10});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->position({-3, 0, 0});
  ball->AddComponent<SphereCollider>()->radius(0.5f);
  Contacts* log = ball->AddComponent<Contacts>();
  Rigidbody* rb = Body(ball);
  rb->velocity({6, 0, 0});
  GameObject* other = Box("Other", {0, 0, 8}, {1, 1, 1});
  Rigidbody* otherBody = Body(other);
  Vector3 seenAt;
  // Runs when the ball touches the wall at x = -0.5 - 0.5 = -1, a third of a second in. It changes
  // its own body, another body and the wall, and creates a new body, all from inside the hook.
  log->onHit = [&](const Collision& c) {
    seenAt = ball->transform()->position();  // already written back by the step
    EXPECT_EQ(seenAt, rb->position());
    rb->velocity({0, 0, 5});
    otherBody->isKinematic(true);
    c.collider->enabled(false);
    GameObject* spawned = Box("Spawned", {-10, 0, 0}, {1, 1, 1});
    Body(spawned)->velocity({0, 0, -1});
  };
  Seconds(1);
  ASSERT_EQ(log->hits.size(), 1u);
  EXPECT_NEAR(seenAt.x, -1, 0.05f);
  EXPECT_TRUE(otherBody->isKinematic());
  // About 0.67 s remain after the hit, so 5 m/s carries the ball some 3.3 m.
  EXPECT_GT(ball->transform()->position().z, 1.5f);
  // This point lies inside the wall, which spans z = -5 to 5, and away from the ball's path
  // towards +z.
  EXPECT_TRUE(Physics::OverlapCircle({0, 0, -3}, 0.2f).empty()) << "the wall was switched off";
  GameObject* spawned = GameObject::Find("Spawned");
  ASSERT_NE(spawned, nullptr);
  EXPECT_LT(spawned->transform()->position().z, -0.2f);
}

TEST_F(Bodies, TransformMovedByCodeTeleportsChildBodiesToo) {
  GameObject* root = GameObject::Create("Rig");
  GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1}, false, 0, root->transform());
  Rigidbody* rb = Body(truck);
  rb->velocity({1, 0, 0});
  Steps(10);
  root->transform()->position({0, 0, 50});
  // The body keeps its velocity through the parent's move, so this eleventh step brings x to 11 *
  // 0.02 = 0.22.
  Steps(1);
  EXPECT_NEAR(rb->position().z, 50, 1e-3f);
  EXPECT_NEAR(rb->position().x, 0.22f, 1e-3f);
  EXPECT_NEAR(truck->transform()->position().x, 0.22f, 1e-3f);
}

TEST_F(Bodies, ChildBodyIsNotDraggedByItsParentBody) {
  // The second tanker hangs under the truck object but moves on its own.
  GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1});
  Rigidbody* truckBody = Body(truck);
  GameObject* tanker = Box("Tanker", {0, 0, -5}, {1, 1, 1}, false, 0, truck->transform());
  Body(tanker);
  truckBody->velocity({0, 0, 10});
  Steps(50);
  EXPECT_NEAR(truck->transform()->position().z, 10, 1e-3f);
  // This is the world position; the tanker's local position has to change to make up for the
  // truck's 10 m.
  EXPECT_NEAR(tanker->transform()->position().z, -5, 1e-3f);
}

// Everything a run feeds physics, twice over in fresh engines.
std::vector<float> Simulate() {
  // Lives only for this call. The objects belong to this run, so the results are copied out as
  // plain numbers before it ends.
  Engine engine;
  struct Drive : Component {
    int step = 0;
    void FixedUpdate() override {
      auto* rb = GetComponent<Rigidbody>();
      ++step;
      rb->AddRelativeForce({0, 0, 40000});
      // The sign flips every 50 steps, so the truck weaves rather than spinning one way.
      rb->AddTorque(step % 100 < 50 ? 20000.0f : -20000.0f);
    }
  };
  struct Traffic : Component {
    float speed = 0;
    void FixedUpdate() override {
      auto* rb = GetComponent<Rigidbody>();
      rb->MovePosition(rb->position() + Vector3{speed * 0.02f, 0, 0});
    }
  };
  std::vector<Rigidbody*> bodies;
  auto make = [&](const char* name, Vector3 at, Vector3 size, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->localPosition(at);
    go->AddComponent<BoxCollider>()->size(size);
    return go;
  };
  GameObject* truck = make("Truck", {0, 0, 0}, {2.5f, 1, 6});
  make("Sensor", {0, 0, 2}, {1, 1, 1}, truck->transform())->GetComponent<BoxCollider>()->isTrigger(true);
  auto* truckBody = truck->AddComponent<Rigidbody>();
  truckBody->mass(8000);
  truckBody->drag(0.1f);
  truck->AddComponent<Drive>();
  bodies.push_back(truckBody);
  // Each tanker hooks onto the body before it, so this moves down the chain: truck, first tanker,
  // second tanker.
  Rigidbody* ahead = truckBody;
  for (int i = 0; i < 2; ++i) {
    GameObject* tanker = make("Tanker", {0, 0, -7.5f - 9.0f * static_cast<float>(i)}, {2.5f, 1, 8});
    auto* rb = tanker->AddComponent<Rigidbody>();
    rb->mass(6000);
    auto* hinge = tanker->AddComponent<HingeJoint>();
    hinge->anchor({0, 0, 4.25f});
    hinge->connectedBody(ahead);
    ahead = rb;
    bodies.push_back(rb);
  }
  for (int i = 0; i < 6; ++i) {
    GameObject* car = make("Car", {-30.0f + 4 * static_cast<float>(i), 0, 12}, {2, 1, 4});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic(true);
    car->AddComponent<Traffic>()->speed = 8;
    bodies.push_back(rb);
  }
  for (int i = 0; i < 20; ++i)
    make("Wall", {-40.0f + 4 * static_cast<float>(i), 0, 30}, {3, 1, 1});
  // Frames of 1/60 s do not line up with 0.02 s steps, so the way frames are divided into steps is
  // part of what must repeat.
  for (int i = 0; i < 300; ++i)
    engine.Frame(1.0 / 60);
  std::vector<float> out;
  for (Rigidbody* rb : bodies) {
    Vector3 p = rb->position();
    // Five numbers per body with the truck first, so the caller finds its x and z at indexes 0 and
    // 1.
    out.insert(out.end(), {p.x, p.z, rb->transform()->eulerAngles().y, rb->velocity().x, rb->velocity().z});
  }
  return out;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSamePositions) {
  engine::Log::SetEcho(false);
  std::vector<float> first = Simulate();
  std::vector<float> second = Simulate();
  // Compared exactly, without a tolerance, since even a rounding difference would mean the runs
  // had diverged.
  EXPECT_EQ(first, second);
  EXPECT_GT(std::fabs(first[0]) + std::fabs(first[1]), 5.0f) << "the truck went somewhere";
}

}  // namespace
}  // namespace physicstest
