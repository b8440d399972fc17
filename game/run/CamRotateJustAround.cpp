#include "game/run/CamRotateJustAround.h"

#include "engine/time.h"
#include "game/run/OrbitStep.h"

namespace game {

void CamRotateJustAround::Start() {
  if (engine::GameObject* finish = engine::GameObject::FindWithTag("Finish")) vehicleRoot = finish;
  if (vehicleRoot && standOff.sqrMagnitude() > 0) {
    engine::Vector3 pivot = vehicleRoot->transform()->position();
    transform()->position(pivot + standOff);
    transform()->LookAt(pivot);
  }
}

void CamRotateJustAround::Update() {
  x = orbit::Ease(x, cameraRotateSpeed, engine::Time::deltaTime());
  if (vehicleRoot) orbit::TurnAbout(transform(), vehicleRoot->transform()->position(), x);
}

}  // namespace game
