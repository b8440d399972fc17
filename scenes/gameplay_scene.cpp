// "Game Play": the town and highway map where Mission and Free mode are driven, its 20
// Mission levels and the ten trucks with their tankers. The run's components (set-up, HUD, cutscenes) are
// bound to the world's objects here.
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "game/state/SoundManager.h"
#include "scenes/hud/cutscene_binding.h"
#include "scenes/hud/run_binding.h"
#include "scenes/world/GameplayWorld.h"
#include "scenes/world/HazardBuilder.h"

namespace scenes {
namespace {

void Build() {
  world::GameplayWorld w = world::BuildGameplayWorld();
  BindRun(w);
  BindMissionCutscenes(w);  // the Mission levels' openings, task switches and closings
  world::BuildWeather(w.camera);
  engine::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = false;
}

const engine::SceneRegistration kScene("Game Play", Build);

}  // namespace
}  // namespace scenes
