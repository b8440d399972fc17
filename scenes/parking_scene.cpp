// "GamePlayParking": the parking lot of Parking mode, its 10 levels and the ten trucks
// with their tankers. The run's components (set-up, HUD, cutscenes) are bound
// to the world's objects here.
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "game/state/SoundManager.h"
#include "scenes/hud/run_binding.h"
#include "scenes/world/GameplayWorld.h"
#include "scenes/world/HazardBuilder.h"

namespace scenes {
namespace {

void Build() {
  world::GameplayWorld w = world::BuildParkingWorld();
  BindRun(w);
  world::BuildWeather(w.camera);
  engine::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = false;
}

const engine::SceneRegistration kScene("GamePlayParking", Build);

}  // namespace
}  // namespace scenes
