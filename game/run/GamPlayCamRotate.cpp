/*
 * Swings the camera around the truck's current position by an eased turn, `x`, each frame; with no
 * truck bound, `x` still eases but the camera stays put.
 */
#include "game/run/GamPlayCamRotate.h"

#include "engine/time.h"
#include "game/run/OrbitStep.h"

namespace game {

void GamPlayCamRotate::OnEnable() {
  if (!vehicleRoot) vehicleRoot = engine::GameObject::FindWithTag("Player");
}

void GamPlayCamRotate::Start() {
  if (!vehicleRoot) vehicleRoot = engine::GameObject::FindWithTag("Player");
}

void GamPlayCamRotate::Update() {
  x = orbit::Ease(x, cameraRotateSpeed, engine::Time::deltaTime());
  if (vehicleRoot) orbit::TurnAbout(transform(), vehicleRoot->transform()->position(), x);
}

}  // namespace game
