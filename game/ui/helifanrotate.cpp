/*
 * Multiplies a small turn onto the local rotation each frame; a zero axis turns nothing.
 */
#include "game/ui/helifanrotate.h"

namespace game {

void helifanrotate::Update() {
  if (rotation.magnitude() <= 0) return;
  engine::Transform* t = transform();
  t->localRotation(t->localRotation() * engine::Quaternion::AngleAxis(Speed, rotation.normalized()));
}

}  // namespace game
