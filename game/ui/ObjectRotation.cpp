/*
 * Clears the local rotation on enabling, then adds a turn scaled by frame time: speed 90 over a
 * 0.02 s frame gives 1.8 degrees.
 */
#include "game/ui/ObjectRotation.h"

#include "engine/time.h"

namespace game {

void ObjectRotation::OnEnable() {
  transform()->localRotation(engine::Quaternion::identity());
}

void ObjectRotation::Update() {
  float step = speed * engine::Time::deltaTime();
  engine::Transform* t = transform();
  // Each turn is multiplied onto the result of the one before, so with several flags set the order
  // matters.
  if (x) t->localRotation(t->localRotation() * engine::Quaternion::AngleAxis(step, engine::Vector3::right()));
  if (y) t->localRotation(t->localRotation() * engine::Quaternion::AngleAxis(step, engine::Vector3::up()));
  if (z)
    t->localRotation(t->localRotation() * engine::Quaternion::AngleAxis(step, engine::Vector3::forward()));
}

}  // namespace game
