// The cameras of a gameplay scene beyond the run's follow camera: each truck's view switcher
// (with its anchors, skins and Free-mode loads) and the HUD's camera button that cycles it,
// the pause view's orbit round the truck, and the finish shot shown when a level is completed.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class GamePlayManager;
class UIManager;
}  // namespace game

namespace scenes {

struct RunWorld;

// Call from BuildRun once the HUD and the pause camera exist.
void BuildCameraRig(const RunWorld& world, game::GamePlayManager* gm, game::UIManager* hud,
                    engine::GameObject* pauseCamera);

}  // namespace scenes
