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

// Builds them under `hud` and binds them to `manager`.
void BuildFreeModeHud(engine::Transform* hud, game::UIManager* manager);
// The mission list shows `loading` (the HUD's loading panel, built later) when it starts one.
void BindFreeModeLoading(engine::Transform* hud, engine::GameObject* loading);
// Hands a truck the three HUD cards built above.
void BindHudCards(game::PlayerScript* player, engine::GameObject* hud);

}  // namespace scenes
