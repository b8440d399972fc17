/*
 * Eases the turn per frame toward a goal set by one finger or the idle drift, then applies it to
 * position and rotation alike, so the target keeps its place in view.
 */
#include "game/menus/CamRotate.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/math.h"
#include "engine/time.h"

namespace game {

void CamRotate::Update() {
  float goal = x_;
  if (engine::Input::touchCount() == 1) {
    engine::Touch touch = engine::Input::GetTouch(0);
    // A finger that holds still keeps the turn it had.
    if (touch.phase == engine::TouchPhase::kMoved)
      goal = cameraRotateSpeed * std::clamp(touch.deltaPosition.x, -kMaxFingerDelta, kMaxFingerDelta);
  } else {
    goal = cameraRotateSpeed * kIdleDrift;
  }
  // At 60 frames a second this is 0.05; the clamp keeps a long frame from overshooting the goal.
  float k = std::clamp(engine::Time::deltaTime() * kEaseRate, 0.0f, 1.0f);
  x_ += (goal - x_) * k;

  engine::Vector3 pivot = target ? target->transform()->position() : engine::Vector3::zero();
  engine::Transform* t = transform();
  engine::Quaternion turn = engine::Quaternion::AngleAxis(x_, engine::Vector3::up());
  t->position(pivot + turn * (t->position() - pivot));
  t->rotation(turn * t->rotation());
}

}  // namespace game
