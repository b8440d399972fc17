/*
 * Takes the scene's sky once at start, then writes the game time into its rotation each frame.
 */
#include "game/ui/skyboxrotate.h"

#include "engine/render/camera.h"
#include "engine/time.h"

namespace game {

void skyboxrotate::Start() {
  currentSkybox = engine::RenderSettings::skybox();
}

void skyboxrotate::Update() {
  if (currentSkybox) currentSkybox->SetFloat("_Rotation", engine::Time::time());
}

}  // namespace game
