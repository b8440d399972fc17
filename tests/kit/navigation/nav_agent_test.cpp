/*
 * Checks how an agent plans a route: from its own position, on the current road network unless it
 * is pinned to one. The newest active network is the current one, and a failed plan leaves the
 * agent without a path.
 */
#include "kit/navigation/NavAgent.h"

#include <gtest/gtest.h>

#include "kit/navigation/RoadNetwork.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class NavAgents : public testsupport::EngineTest {};

TEST_F(NavAgents, PlansFromWhereItStandsOnTheCurrentNetwork) {
  auto* agent = GameObject::Create("Route")->AddComponent<kit::NavAgent>();
  agent->Warp({0, 5, 10});
  EXPECT_FALSE(agent->SetDestination({0, 0, 90})) << "no network yet";
  EXPECT_FALSE(agent->hasPath());

  auto* roads = GameObject::Create("Roads")->AddComponent<kit::RoadNetwork>();
  roads->graph.AddRoad({{0, 0, 0}, {0, 0, 100}});
  EXPECT_EQ(kit::RoadNetwork::current(), roads);
  ASSERT_TRUE(agent->SetDestination({0, 0, 90}));
  ASSERT_EQ(agent->corners().size(), 2u);
  EXPECT_EQ(agent->corners().front(), (Vector3{0, 5, 10}));
  // From z 10 to z 90 is 80 m. The 5 m of height isn't counted, since with it the distance would
  // be about 80.16.
  EXPECT_NEAR(agent->remainingDistance(), 80, 1e-3f);
  agent->isStopped(true);
  EXPECT_TRUE(agent->hasPath()) << "a stopped agent keeps its corners";

  // A newer network (the next level's) takes over; its island road is out of reach.
  auto* other = GameObject::Create("Other Roads")->AddComponent<kit::RoadNetwork>();
  other->graph.AddRoad({{0, 0, 0}, {0, 0, 50}});
  other->graph.AddRoad({{200, 0, 0}, {300, 0, 0}});
  EXPECT_EQ(kit::RoadNetwork::current(), other);
  EXPECT_FALSE(agent->SetDestination({250, 0, 0}));
  EXPECT_FALSE(agent->hasPath());
  // The failed request also cleared the stop set earlier, not just the corners.
  EXPECT_FALSE(agent->isStopped());

  // Pinned to the first network, it plans there whatever is current.
  agent->network = roads;
  EXPECT_TRUE(agent->SetDestination({0, 0, 90}));
  // Switching the newer network off hands the role back to the older one.
  other->gameObject()->SetActive(false);
  EXPECT_EQ(kit::RoadNetwork::current(), roads);
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
}

}  // namespace
