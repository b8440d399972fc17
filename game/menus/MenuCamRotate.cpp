/*
 * Eases the turn toward cameraRotateSpeed and orbits vehicleRoot by it; without a root the turn
 * still eases but the camera stays put.
 */
#include "game/menus/MenuCamRotate.h"

#include "engine/animation/animator.h"
#include "engine/time.h"
#include "game/run/OrbitStep.h"

namespace game {

void MenuCamRotate::Start() {
  if (test && testAnim) testAnim->enabled(false);
}

void MenuCamRotate::Update() {
  x = orbit::Ease(x, cameraRotateSpeed, engine::Time::deltaTime());
  if (vehicleRoot) orbit::TurnAbout(transform(), vehicleRoot->transform()->position(), x);
}

}  // namespace game
