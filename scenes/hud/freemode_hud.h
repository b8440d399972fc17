// Free mode's parts of the gameplay HUD: the mission zone's panel, the random offer, the
// list of the five missions with its button, the three card vehicles' HUD cards with their
// counters and unlock panels, and the reward's coin effect.
#pragma once

#include "engine/object.h"

namespace game {
class UIManager;
class PlayerScript;
}  // namespace game

namespace scenes {

// Builds them under `hud` and binds them to `manager`; `loading` is the HUD's loading panel.
void BuildFreeModeHud(engine::Transform* hud, game::UIManager* manager, engine::GameObject* loading);
// Hands a truck the three HUD cards built above.
void BindHudCards(game::PlayerScript* player, engine::GameObject* hud);

}  // namespace scenes
