// Binds the Mission levels' cutscenes to a "Game Play" world: per level the cutscene objects
// of content/cutscenes.json with their cameras and paths, stand-in trucks, drivers and props;
// and over the HUD the description panel, the Skip button and the effects player.
#pragma once

namespace scenes::world {
struct GameplayWorld;
}

namespace scenes {

// Call after BindRun, which made the HUD and the run's controllers.
void BindMissionCutscenes(world::GameplayWorld& world);

}  // namespace scenes
