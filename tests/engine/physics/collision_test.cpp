/*
 * Checks which bodies report collisions and what each side is told. Each test places boxes or a
 * ball, lets the simulation run for a second or two, and reads the contacts that were logged on
 * both objects. Normal and relative velocity are given from the receiver's point of view, so the
 * two sides of one hit see opposite signs.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class Collisions : public PhysicsTest {};

TEST_F(Collisions, EnterOnceOnBothSidesWithPointNormalAndRelativeVelocity) {
  GameObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 10});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->position({-3, 2, 0});
  ball->AddComponent<SphereCollider>()->radius(0.5f);
  Contacts* log = ball->AddComponent<Contacts>();
  Rigidbody* rb = Body(ball);
  rb->velocity({4, 0, 0});
  Seconds(2);  // it comes to rest against the wall and stays in touch

  // One hit in two seconds, although the ball stays in touch: lasting contact does not report a
  // new enter.
  ASSERT_EQ(log->hits.size(), 1u);
  const Collision& c = log->hits[0];
  EXPECT_EQ(c.gameObject, wall);
  EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GE(c.contactCount, 1);
  // The wall is 1 wide around x = 0, so the face towards the ball is at -0.5.
  EXPECT_NEAR(c.GetContact(0).point.x, -0.5f, 0.02f);
  EXPECT_FLOAT_EQ(c.GetContact(0).point.y, 2) << "at the ball's height";
  EXPECT_NEAR(c.GetContact(0).normal.x, -1, 1e-4f) << "from the wall towards the ball";
  EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<SphereCollider>());
  // The other body's velocity minus the receiver's own: 0 - 4 = -4 for the ball, and 4 - 0 = 4 for
  // the wall.
  EXPECT_NEAR(c.relativeVelocity.x, -4, 1e-3f);

  ASSERT_EQ(Log(wall)->hits.size(), 1u);
  const Collision& w = Log(wall)->hits[0];
  EXPECT_EQ(w.rigidbody, rb);
  EXPECT_NEAR(w.GetContact(0).normal.x, 1, 1e-4f);
  EXPECT_NEAR(w.relativeVelocity.x, 4, 1e-3f);
}

TEST_F(Collisions, KinematicCarPushesTheTruckAndBothHearIt) {
  struct Drive : Component {
    void FixedUpdate() override {
      auto* rb = GetComponent<Rigidbody>();
      rb->MovePosition(rb->position() + Vector3{0.2f, 0, 0});  // 10 m/s
    }
  };
  GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
  Body(truck)->mass(2000);
  GameObject* car = Box("TrafficCar", {-6, 0, 0}, {2, 1, 2});
  Rigidbody* carBody = Body(car, true);
  car->AddComponent<Drive>();
  Seconds(1.5);

  ASSERT_EQ(Log(truck)->hits.size(), 1u);
  const Collision& c = Log(truck)->hits[0];
  EXPECT_EQ(c.rigidbody, carBody);
  EXPECT_NEAR(c.relativeVelocity.x, 10, 0.05f) << "the car's speed as it met the resting truck";
  EXPECT_EQ(Log(car)->Count("hit Truck"), 1);
  EXPECT_GT(truck->transform()->position().x, 3.0f) << "pushed ahead of the car";
  // At 50 fixed steps a second, 1.5 s is 75 moves of 0.2, so the car ends at -6 + 15 = 9 without
  // being slowed by the truck.
  EXPECT_NEAR(car->transform()->position().x, -6 + 0.2f * 75, 1e-3f) << "the car keeps to its path";
  EXPECT_EQ(carBody->velocity(), Vector3{}) << "moves leave no velocity behind";
}

TEST_F(Collisions, StaticAndKinematicNeverCollide) {
  Box("Wall", {0, 0, 0}, {1, 1, 10});
  GameObject* car = Box("Car", {-3, 0, 0}, {1, 1, 1});
  Body(car, true)->velocity({4, 0, 0});
  Seconds(2);
  EXPECT_TRUE(Log(car)->events.empty());
  // Two seconds at 4 m/s take the car from -3 to about 5, well past the wall at 0.
  EXPECT_GT(car->transform()->position().x, 4.0f) << "it passes through";
}

}  // namespace
}  // namespace physicstest
