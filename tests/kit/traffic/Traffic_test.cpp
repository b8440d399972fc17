#include "kit/traffic/Traffic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "kit/navigation/RoadNetwork.h"
#include "support/engine_fixture.h"

using namespace kit;

namespace {

class TrafficTest : public testsupport::EngineTest {
 protected:
  TrafficTest() {
    roads_ = engine::GameObject::Create("Roads")->AddComponent<RoadNetwork>();
    // A long straight road north and a loop back, so cars always have somewhere to go.
    roads_->graph.AddRoad({{0, 0, 0}, {0, 0, 400}, {60, 0, 400}, {60, 0, 0}, {0, 0, 0}});
    manager_ = engine::GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
    spawnerObject_ = engine::GameObject::Create("TrafficSpawner");
    spawner_ = spawnerObject_->AddComponent<TrafficSpawner>();
    spawner_->manager = manager_;
    spawner_->maxCars = 0;  // tests place their own cars unless they say so
  }
  RoadNetwork* roads_;
  TrafficManager* manager_;
  engine::GameObject* spawnerObject_;
  TrafficSpawner* spawner_;
};

TEST_F(TrafficTest, CarsKeepToTheRightHandLane) {
  TrafficCar* car = spawner_->SpawnCar(0, 1, 5);
  float worst = 0;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    if (car->from == 0 && car->to == 1)
      worst = std::max(worst, std::fabs(car->transform()->position().x - 1.8f));
  }
  EXPECT_LT(worst, 0.05f);
  EXPECT_GT(car->along + (car->from == 0 ? 0 : 400), 80);  // it moved on
  EXPECT_EQ(car->gameObject()->tag(), "TrafficCar");
  EXPECT_EQ(car->transform()->parent()->gameObject()->name(), "TrafficCarsContainer");
}

TEST_F(TrafficTest, ACarStopsBehindABlockedCarAndBeforeAnObstacle) {
  TrafficCar* blocked = spawner_->SpawnCar(0, 1, 120);
  blocked->enabled(false);  // stands still, as a broken-down car would
  TrafficCar* follower = spawner_->SpawnCar(0, 1, 60);
  Seconds(15);
  EXPECT_TRUE(follower->blocked);
  EXPECT_LT(follower->speed, 0.1f);
  float gap = blocked->along - follower->along - manager_->carLength;
  EXPECT_GE(gap, 1.0f);
  EXPECT_LE(gap, manager_->lookAhead + 1);

  // Something solid on the lane: the next car stops before it too.
  engine::GameObject* rock = engine::GameObject::Create("Rock");
  rock->transform()->position({58.2f, 0, 200});
  rock->AddComponent<engine::BoxCollider>()->size({3, 2, 3});
  TrafficCar* other = spawner_->SpawnCar(2, 3, 150);  // heading south on the far road
  Seconds(15);
  EXPECT_TRUE(other->blocked);
  EXPECT_GT(other->transform()->position().z, 201.5f);
}

TEST_F(TrafficTest, SwitchingTheSpawnerOffRemovesItsCars) {
  engine::GameObject* player = engine::GameObject::Create("Player");
  player->transform()->position({0, 0, 200});
  spawner_->player = player;
  spawner_->maxCars = 6;
  Seconds(3);
  auto cars = engine::GameObject::FindGameObjectsWithTag("TrafficCar");
  EXPECT_GT(cars.size(), 0u);
  EXPECT_LE(cars.size(), 6u);
  spawnerObject_->SetActive(false);
  Frames(1);
  EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag("TrafficCar").empty());
}

}  // namespace
