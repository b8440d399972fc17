// Binds the run's components to a gameplay scene's world as the world builder left it.
#pragma once

namespace scenes::world {
struct GameplayWorld;
}

namespace scenes {

// The level scripts, checkpoints, truck scripts and ground sensors, the parking cutscenes,
// and then the run's controllers and HUD (BuildRun). Call once the world is built.
void BindRun(world::GameplayWorld& world);

}  // namespace scenes
