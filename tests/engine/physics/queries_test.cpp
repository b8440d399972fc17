/*
 * Checks what raycasts and circle overlaps find among boxes, circles and polygons. Each test
 * builds its colliders and queries them directly, mostly without running a step. Queries work in
 * the ground plane: height is ignored, and triggers are found only when the last argument asks for
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, RaycastFindsTheNearestSolidCollider) {
  GameObject* near = Box("Near", {5, 0, 0}, {1, 1, 1});
  Box("Far", {10, 0, 0}, {1, 1, 1});
  Box("Zone", {2, 0, 0}, {1, 1, 1}, true);
  RaycastHit hit;
  // Cast from y = 7 to show that height does not matter: the box is hit at 5 - 0.5 = 4.5, and the
  // hit point keeps the ray's height. The trigger at x = 2 lies nearer but is passed over.
  ASSERT_TRUE(Physics::Raycast({0, 7, 0}, {1, 0, 0}, &hit));
  EXPECT_EQ(hit.collider->gameObject(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  EXPECT_FLOAT_EQ(hit.point.y, 7);
  EXPECT_NEAR(hit.normal.x, -1, 1e-5f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, true));
  EXPECT_EQ(hit.collider->name(), "Zone");
  // A reach of 4 ends short of the face at 4.5.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 4));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, &hit)) << "straight up has no planar direction";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, &hit));
}

TEST_F(Queries, StaticColliderMovedByCodeMovesItsShape) {
  GameObject* finish = Box("Finish", {5, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  finish->transform()->position({8, 0, 0});
  finish->transform()->rotation(Quaternion::Euler(0, 45, 0));
  // No step runs between the move and the next query, so the new pose is handed over explicitly.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_NEAR(hit.distance, 8 - std::sqrt(0.5f), 1e-3f) << "turned 45 degrees, a corner faces the ray";
}

TEST_F(Queries, OverlapCircleAndConcavePolygons) {
  // An L: the notch at (1.5, 1.5) is outside it.
  GameObject* l = GameObject::Create("L");
  l->AddComponent<PolygonCollider>()->points(
      {{0, 0, 0}, {3, 0, 0}, {3, 0, 1}, {1, 0, 1}, {1, 0, 3}, {0, 0, 3}});
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->position({10, 0, 10});
  auto* circle = coin->AddComponent<SphereCollider>();
  circle->isTrigger(true);

  // The nearest edges are 0.5 away, beyond the 0.3 radius. A convex hull of the points would cover
  // this spot, so an empty result shows the notch is kept.
  EXPECT_TRUE(Physics::OverlapCircle({1.5f, 0, 1.5f}, 0.3f).empty());
  EXPECT_EQ(Physics::OverlapCircle({2.5f, 0, 0.5f}, 0.1f).size(), 1u);
  EXPECT_EQ(Physics::OverlapCircle({0.5f, 0, 2.5f}, 0.1f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapCircle({10, 0, 10}, 0.1f).empty()) << "triggers only on request";
  auto both = Physics::OverlapCircle({5, 0, 5}, 20, true);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0]->gameObject(), l) << "in creation order";
  EXPECT_EQ(both[1], circle);

  RaycastHit hit;
  // A hull's slanted edge would stop this ray at z = 2.5 instead of 1.
  ASSERT_TRUE(Physics::Raycast({1.5f, 0, 5}, {0, 0, -1}, &hit));
  EXPECT_NEAR(hit.point.z, 1, 1e-3f) << "down into the notch onto the inner edge";
}

TEST_F(Queries, DegenerateShapesWarnAndBuildNothing) {
  GameObject* go = GameObject::Create("Flat");
  go->AddComponent<PolygonCollider>()->points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  go->AddComponent<BoxCollider>()->size({0, 1, 1});
  // The circle lies across the line of the three collinear points, so a polygon built from them
  // would be found.
  EXPECT_TRUE(Physics::OverlapCircle({1, 0, 0}, 0.5f).empty());
  auto logs = LogTexts();
  // One warning for each bad collider and no other log line.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0].find("\"Flat\""), std::string::npos);
  EXPECT_NE(logs[0].find("collides with nothing"), std::string::npos);
}

TEST_F(Queries, ScaleAndParentRotationShapeTheCollider) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->rotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->localScale({2, 1, 2});
  GameObject* wall = Box("Wall", {0, 0, 2}, {1, 1, 3}, false, 0, parent->transform());
  // Local (0, 0, 2) scaled by 2 and turned to +x: centred at (4, 0, 0), 6 m along x, 2 m along z.
  EXPECT_NEAR(wall->transform()->position().x, 4, 1e-4f);
  RaycastHit hit;
  // The near face is at 4 - 3 = 1 and, for the next ray, at 0 - 1 = -1. Were the parent's turn
  // ignored in the shape, the hits would be at 3 and -3.
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_NEAR(hit.point.x, 1, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({4, 0, -5}, {0, 0, 1}, &hit));
  EXPECT_NEAR(hit.point.z, -1, 1e-3f);
}

}  // namespace
}  // namespace physicstest
