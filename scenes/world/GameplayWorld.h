// The world of a gameplay scene as its builder leaves it: what a scene editor would hold
// for "Game Play" (the town and highway map, 20 Mission levels) and "GamePlayParking" (the
// lot, 10 Parking levels), with the handles the run's components are bound to. Every
// object carries the name of the field it fills, so scripts and tests reach it by name
// ("players_Array/Truck3", "levels/Level4/FPos", "finishPoint").
//
// Scene roots it makes:
//   World                    the ground, roads with markings, buildings and places (static)
//     Roads                  kit::RoadNetwork of the map
//   levels                   one switched-off level object per level (LevelBuilder.h)
//   LevelParent              where the run puts the level it plays
//   players_Array            Truck1..Truck10 (TruckBuilder.h), switched off, each at the map's
//                            first spawn point (the run moves the chosen one to its start)
//   finishPoint              tag "Finish": the finish marker's trigger, switched off; its
//                            first child "SuccessParticle" is the success effect's place
//   mapMarker                one child per minimap marker (kit::MinimapMarker)
//   FreeModePlayerSpawnPoints one child per free-mode spawn point
//   FreeModeExtraThingsParent where free mode's zones and cards go (see freeModeExtraThings)
//   trafficManager, trafficSpawner   the kit's traffic, switched off ("Game Play" only)
//   DriveCameraObject        the camera, with the follow camera (kit::FollowCamera)
//   Directional Light        a marker of the light's direction (the front end's light is fixed)
#pragma once

#include <vector>

#include "engine/object.h"
#include "scenes/world/LevelBuilder.h"
#include "scenes/world/TruckBuilder.h"

namespace engine {
class Camera;
}
namespace kit {
class FollowCamera;
class RoadNetwork;
class TrafficManager;
class TrafficSpawner;
}  // namespace kit

namespace scenes::world {

struct GameplayWorld {
  engine::GameObject* world = nullptr;
  kit::RoadNetwork* roads = nullptr;
  engine::GameObject* levelsRoot = nullptr;
  std::vector<LevelObjects> levels;  // index = level number - 1, switched off
  // A fresh copy of each level object ("create a copy of levels[n]"); they lay the gates
  // across this scene's roads, so call them while the scene is loaded.
  std::vector<engine::PrefabFactory> levelFactories;
  engine::GameObject* levelParent = nullptr;
  engine::GameObject* playersRoot = nullptr;
  std::vector<TruckObjects> players;  // index = truck number - 1
  engine::GameObject* finishPoint = nullptr;
  engine::GameObject* mapMarker = nullptr;
  std::vector<engine::Transform*> freeModeSpawnPoints;
  engine::GameObject* freeModeExtraThingsParent = nullptr;
  // Builds "FreeModeExtraThings": free mode's mission zones (tag "FreeModeCheckPoint", with
  // their FreeModeZone data) and cards (tag "Card"); empty for the parking lot.
  engine::PrefabFactory freeModeExtraThings;
  kit::TrafficManager* trafficManager = nullptr;
  kit::TrafficSpawner* trafficSpawner = nullptr;
  engine::GameObject* driveCameraObject = nullptr;
  engine::Camera* camera = nullptr;
  kit::FollowCamera* followCamera = nullptr;
};

// The whole "Game Play" world, or the whole "GamePlayParking" lot.
GameplayWorld BuildGameplayWorld();
GameplayWorld BuildParkingWorld();

// Shows the world as a run of `levelNumber` would begin it, without the run's components:
// that level's object switched on, truck `truckIndex` at its start pulling tanker
// `tankerIndex` (none for a truck-only level, two for a double-tanker one), the first
// checkpoint and the finish on, the follow camera behind the truck. For looking at the world
// (`fuelrun desktop --first-scene "Game Play"`) before the run drives the scene itself.
void PreviewLevel(GameplayWorld& world, int levelNumber, int truckIndex = 0, int tankerIndex = 0);

// The names of free mode's world objects.
inline constexpr const char* kFreeModeCheckPointTag = "FreeModeCheckPoint";

}  // namespace scenes::world
