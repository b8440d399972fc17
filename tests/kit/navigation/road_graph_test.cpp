#include "kit/navigation/RoadGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vector3;
using kit::RoadGraph;

namespace {

constexpr float kPi = 3.14159265f;

void ExpectPoints(const std::vector<Vector3>& got, const std::vector<Vector3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << "corner " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-3f) << "corner " << i;
  }
}

// A block with a side street, and an island nobody can drive to.
//
//   3 ------------------ 2      3 (0,100)   2 (100,100)
//   |                    |
//   4 - 5                |      4 (0,40)  5 (20,40)
//        \               |
//         6              |      6 (40,30)
//         |              |
//   0 --- 7 ------------ 1      0 (0,0)  7 (40,0)  1 (100,0)        8 (500,0) - 9 (600,0)
class Block : public ::testing::Test {
 protected:
  Block() {
    const Vector3 at[] = {{0, 0, 0},   {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {0, 0, 40},
                          {20, 0, 40}, {40, 0, 30}, {40, 0, 0},    {500, 0, 0}, {600, 0, 0}};
    for (const Vector3& p : at)
      g.AddNode(p);
    const int edges[][2] = {{0, 7}, {7, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}, {5, 6}, {6, 7}, {8, 9}};
    for (auto& e : edges)
      EXPECT_TRUE(g.AddEdge(e[0], e[1]));
  }
  RoadGraph g;
};

TEST_F(Block, ShortestRouteByLengthNotByHops) {
  struct Case {
    int from, to;
    std::vector<int> want;
  } cases[] = {
      {3, 7, {3, 4, 5, 6, 7}},  // 132 m through the side street beats 140 m by node 0, one hop fewer
      {5, 1, {5, 6, 7, 1}},     // 112 m against 160 m round by node 0
      {0, 5, {0, 4, 5}},
      {5, 5, {5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.FindPath(c.from, c.to), c.want) << c.from << " -> " << c.to;
}

TEST_F(Block, NoRouteToTheIslandOrFromAnUnknownNode) {
  EXPECT_TRUE(g.FindPath(0, 8).empty());
  EXPECT_TRUE(g.FindPath(0, 42).empty());
  EXPECT_TRUE(g.FindPath(-1, 0).empty());
  std::vector<Vector3> corners{{1, 2, 3}};
  EXPECT_FALSE(g.CalculatePath({1, 0, 1}, {590, 0, 3}, corners));
  EXPECT_TRUE(corners.empty());
  // Joining twice, or a node to itself, adds nothing.
  EXPECT_FALSE(g.AddEdge(0, 7));
  EXPECT_FALSE(g.AddEdge(7, 0));
  EXPECT_FALSE(g.AddEdge(3, 3));
  EXPECT_EQ(g.edgeCount(), 10u);
}

TEST_F(Block, PathJoinsTheRoadWhereItIsNearest) {
  std::vector<Vector3> corners;
  // 5 m beside the bottom road to 3 m beside the right-hand one.
  ASSERT_TRUE(g.CalculatePath({50, 0, -5}, {103, 0, 50}, corners));
  ExpectPoints(corners, {{50, 0, -5}, {50, 0, 0}, {100, 0, 0}, {100, 0, 50}});

  // Both ends on one edge: straight along it, through no node.
  ASSERT_TRUE(g.CalculatePath({45, 0, 2}, {90, 0, -1}, corners));
  ExpectPoints(corners, {{45, 0, 2}, {45, 0, 0}, {90, 0, 0}});

  // Already on the road: no sideways step; the side street (122 m) beats the corner (130 m).
  ASSERT_TRUE(g.CalculatePath({60, 0, 0}, {0, 0, 70}, corners));
  ExpectPoints(corners, {{60, 0, 0}, {40, 0, 0}, {40, 0, 30}, {20, 0, 40}, {0, 0, 40}, {0, 0, 70}});

  RoadGraph empty;
  EXPECT_FALSE(empty.CalculatePath({}, {1, 0, 1}, corners));
  EXPECT_FALSE(empty.Project({}).valid);
  EXPECT_EQ(empty.NearestNode({}), -1);
}

TEST(RoadBuilder, RoundsCornersAndSharesJunctions) {
  RoadGraph g;
  std::vector<int> a = g.AddRoad({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, 20);
  std::vector<int> b = g.AddRoad({{100, 0, 100}, {100, 0, 200}}, 20);
  ASSERT_GE(a.size(), 10u) << "the corner became an arc";
  EXPECT_EQ(b.front(), a.back()) << "the second road starts at the first one's end node";
  // Every arc point lies on the circle of radius 20 about (20, 80).
  for (size_t i = 1; i + 1 < a.size(); ++i)
    EXPECT_NEAR(kit::PlanarDistance(g.position(a[i]), {20, 0, 80}), 20, 1e-3f) << i;

  std::vector<Vector3> corners;
  ASSERT_TRUE(g.CalculatePath({0, 0, 0}, {100, 0, 200}, corners));
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i)
    length += kit::PlanarDistance(corners[i - 1], corners[i]);
  EXPECT_NEAR(length, 80 + kPi / 2 * 20 + 80 + 100, 0.2f);

  // A radius too large for short legs shrinks to half of each leg.
  auto tight = kit::RoundCorners({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 100);
  EXPECT_EQ(tight[1], (Vector3{0, 0, 5}));
  // The sharp corner it cut lies 5(sqrt 2 - 1) m off the arc.
  EXPECT_NEAR(kit::DistanceToPolyline({0, 0, 10}, tight), 5 * (std::sqrt(2.0f) - 1), 0.05f);
  // Straight on stays as it is.
  std::vector<Vector3> straight{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
  EXPECT_EQ(kit::RoundCorners(straight, 5), straight);
}

}  // namespace
