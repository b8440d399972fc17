// The objects the run binds to, as the gameplay scenes' builders leave them.
#include "scenes/world/GameplayWorld.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/vehicle/FollowCamera.h"
#include "support/engine_fixture.h"

namespace scenes::world {
namespace {

using engine::GameObject;

class GameplayWorlds : public testsupport::EngineTest {};

TEST_F(GameplayWorlds, GamePlayHoldsTwentyLevelsTenTrucksAndTheMarkers) {
  GameplayWorld w = BuildGameplayWorld();
  ASSERT_EQ(w.levels.size(), 20u);
  ASSERT_EQ(w.players.size(), 10u);
  for (size_t i = 0; i < w.levels.size(); ++i) {
    const LevelObjects& l = w.levels[i];
    SCOPED_TRACE(l.level->name());
    // Names count from 1 and indices from 0, so levels[0] is Level1.
    EXPECT_EQ(l.level->name(), "Level" + std::to_string(i + 1));
    EXPECT_FALSE(l.level->activeSelf());
    // The start position must be the first child, not just one of them; a child added ahead of it
    // fails here.
    EXPECT_EQ(l.level->transform()->GetChild(0), l.startPos);
    EXPECT_EQ(l.fpos->tag(), "FPos");
    EXPECT_GE(l.checkpoints.size(), 4u);
    for (GameObject* cp : l.checkpoints)
      EXPECT_EQ(cp->tag(), "CheckPoint");
    for (GameObject* z : l.dropZones)
      EXPECT_EQ(z->tag(), "Ground");
    // `tasks` holds only the tasks after the first. With one entry a level has startPos2 but no
    // startPos3, with two it has both, and with none it has neither.
    EXPECT_EQ(l.startPos2 != nullptr, !l.record->tasks.empty());
    EXPECT_EQ(l.startPos3 != nullptr, l.record->tasks.size() >= 2);
  }
  EXPECT_EQ(w.levels[12].task3CheckPoints.empty(), false);  // level 13's third task
  for (size_t i = 0; i < w.players.size(); ++i) {
    EXPECT_EQ(w.players[i].truck->name(), "Truck" + std::to_string(i + 1));
    EXPECT_EQ(w.players[i].truck->transform()->parent(), w.playersRoot->transform());
    // Trucks, like levels, are built switched off; PreviewLevel() turns on the chosen ones.
    EXPECT_FALSE(w.players[i].truck->activeSelf());
  }
  EXPECT_EQ(w.playersRoot->name(), "players_Array");
  EXPECT_EQ(w.finishPoint->tag(), "Finish");
  EXPECT_EQ(w.finishPoint->transform()->GetChild(0)->gameObject()->name(), "SuccessParticle");
  EXPECT_GE(w.freeModeSpawnPoints.size(), 3u);
  EXPECT_GT(w.mapMarker->transform()->childCount(), 5);
  EXPECT_NE(w.trafficSpawner, nullptr);
  EXPECT_GT(w.roads->graph.edgeCount(), 40u);
  EXPECT_NE(w.followCamera, nullptr);

  // The tag searches below cover the whole scene, so 5 and 15 are the totals with exactly one copy
  // of the extras in place.
  GameObject* extras = engine::Instantiate(w.freeModeExtraThings, w.freeModeExtraThingsParent->transform());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("FreeModeCheckPoint").size(), 5u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Card").size(), 15u);
  EXPECT_EQ(extras->transform()->parent(), w.freeModeExtraThingsParent->transform());

  // A copy of a level is a fresh object with the same parts.
  GameObject* copy = engine::Instantiate(w.levelFactories[3], w.levelParent->transform());
  // The copy keeps the plain name without any suffix, so lookups by level name work on it too.
  // Factory 3 makes Level4, whose second task needs FinalPos2.
  EXPECT_EQ(copy->name(), "Level4");
  EXPECT_NE(copy->transform()->Find("FinalPos2"), nullptr);
}

TEST_F(GameplayWorlds, PreviewSwitchesOnTheLevelTheTruckAndItsTankers) {
  GameplayWorld w = BuildGameplayWorld();
  // The level is given by its number, the truck and the tanker by index: 7, 2, 1 means levels[6],
  // players[2] and tankers[1].
  PreviewLevel(w, 7, 2, 1);  // a double-tanker level
  Frames(2);
  GameObject* truck = w.players[2].truck;
  EXPECT_TRUE(truck->activeSelf());
  EXPECT_TRUE(w.players[2].tankers[1]->activeSelf());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("SecondTankerSpawnPoint").size(), 2u);  // on both tankers
  EXPECT_TRUE(w.levels[6].level->activeSelf());
  EXPECT_EQ(w.followCamera->distance, 50);
  // Two frames of simulation have already run, so the truck may have settled a little; half a
  // metre is allowed for that.
  EXPECT_NEAR((truck->transform()->position() - w.levels[6].startPos->position()).magnitude(), 0, 0.5f);
}

TEST_F(GameplayWorlds, TheParkingLotHoldsTenLevelsEachWithItsBay) {
  GameplayWorld w = BuildParkingWorld();
  ASSERT_EQ(w.levels.size(), 10u);
  for (const LevelObjects& l : w.levels)
    EXPECT_NE(l.level->transform()->Find("Bay"), nullptr);
  // The parking world fills the same structure but leaves the traffic spawner null, so code that
  // handles both worlds has to check it before use.
  EXPECT_EQ(w.trafficSpawner, nullptr);
  EXPECT_EQ(w.players.size(), 10u);
}

}  // namespace
}  // namespace scenes::world
