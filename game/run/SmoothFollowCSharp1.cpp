#include "game/run/SmoothFollowCSharp1.h"

#include <cmath>

#include "engine/math.h"
#include "engine/time.h"

namespace game {

namespace {
// The heading of a transform in degrees about the vertical axis (from where it faces, so a
// rolled or pitched truck still reads its heading).
float YawOf(const engine::Transform& t) {
  engine::Vector3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 1e-10f) return t.eulerAngles().y;
  return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

// Eases an angle towards another along the shorter way round.
float LerpAngle(float from, float to, float k) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d * k;
}
}  // namespace

void SmoothFollowCSharp1::Start() {
  if (!tempObj) tempObj = engine::GameObject::FindWithTag("Player");
}

void SmoothFollowCSharp1::LateUpdate() {
  engine::Transform* followed = target();
  if (!followed) return;
  float dt = engine::Time::deltaTime();
  engine::Transform* self = transform();
  float yaw = LerpAngle(YawOf(*self), YawOf(*followed), engine::Clamp01(rotationDamping * dt));
  float y =
      engine::Lerp(self->position().y, followed->position().y + height, engine::Clamp01(heightDamping * dt));
  engine::Vector3 back = engine::Quaternion::Euler(0, yaw, 0) * engine::Vector3::forward() * distance;
  engine::Vector3 p = followed->position() - back;
  p.y = y;
  self->position(p);
  self->LookAt(followed->position());
}

}  // namespace game
