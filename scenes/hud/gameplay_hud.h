// The driving run of a gameplay scene: its controllers (GamePlayManager, follow camera,
// arrow, route line, fader) and the HUD canvas with its UIManager, bound to the world the
// scene's builder made.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {
class GamePlayManager;
class UIManager;
}  // namespace game

namespace scenes {

// What the world of a gameplay scene hands the run.
struct RunWorld {
  // Level objects (each with a levelscript), switched off, index = level - 1.
  std::vector<engine::Handle<engine::GameObject>> levels;
  // The ten truck objects (each with a VehicleController), switched off, index = number - 1.
  std::vector<engine::Handle<engine::GameObject>> trucks;
  // Per truck: the first tanker object of each tanker index, switched off.
  std::vector<std::vector<engine::Handle<engine::GameObject>>> tankers;
  // Per tanker index: the template of the second tanker (a tanker with its joint).
  std::vector<engine::PrefabFactory> secondTankers;
  engine::Handle<engine::GameObject> finishPoint;  // tagged "Finish", its first child the success effect
  engine::Handle<engine::GameObject> mapMarker;    // children are the minimap markers
  std::vector<engine::Handle<engine::GameObject>> freeModeSpawnPoints;
  engine::Handle<engine::GameObject> trafficSpawner, trafficManager;
  std::vector<float> levelTime;  // Mission countdowns, index = level - 1
  engine::Handle<engine::GameObject> levelParent;
  engine::Handle<engine::GameObject> driveCamera;  // with its kit::FollowCamera; made when unset
  engine::Handle<engine::GameObject> freeModeExtraThingsParent;
  engine::PrefabFactory freeModeExtraThings;
};

// Builds the run's controllers and the HUD over `world` and returns the manager. Call from a
// gameplay scene's builder, after the world.
game::GamePlayManager* BuildRun(const RunWorld& world);

// The HUD canvas "Canvas" with its UIManager (also the settings and loading panels).
game::UIManager* BuildGameplayHud(game::GamePlayManager* manager);

}  // namespace scenes
