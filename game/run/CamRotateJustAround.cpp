#include "game/run/CamRotateJustAround.h"

#include "engine/time.h"
#include "game/run/OrbitStep.h"

namespace game {

void CamRotateJustAround::Start() {
  // The finish switches itself off once crossed, and a switched-off object is not found by
  // its tag: a bound finish point stands.
  if (!vehicleRoot) vehicleRoot = engine::GameObject::FindWithTag("Finish");
  if (!vehicleRoot) return;
  pivot_ = vehicleRoot->transform()->position();
  if (standOff.sqrMagnitude() > 0) {
    transform()->position(pivot_ + standOff);
    transform()->LookAt(pivot_ + engine::Vector3{0, lookAbove, 0});
  }
}

void CamRotateJustAround::Update() {
  x = orbit::Ease(x, cameraRotateSpeed, engine::Time::deltaTime());
  if (vehicleRoot) orbit::TurnAbout(transform(), pivot_, x);
}

}  // namespace game
