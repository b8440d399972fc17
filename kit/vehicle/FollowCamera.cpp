/*
 * LateUpdate reads the target's heading and height, eases the stored yaw_ and y_ towards them, and
 * rebuilds the camera's pose from that pair. Distance and pitch apply unsmoothed. Enabling the
 * component or changing its target clears placed_, which makes the next update with a target jump
 * instead of ease.
 */
#include "kit/vehicle/FollowCamera.h"

#include <cmath>

#include "engine/time.h"

namespace kit {

using engine::Vector3;

namespace {
// The signed smallest turn from one heading to another, degrees in -180..180.
float DeltaAngle(float from, float to) {
  // From 350 to 10, fmod leaves -340 and the second correction gives 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

float YawOf(const engine::Transform& t) {
  Vector3 f = t.forward();
  // A near-vertical forward has no usable ground heading, so the Euler yaw stands in.
  if (f.x * f.x + f.z * f.z < 1e-10f) return t.eulerAngles().y;
  return std::atan2(f.x, f.z) * engine::kRadToDeg;
}
}  // namespace

engine::Transform* FollowCamera::target() const {
  return target_ ? target_->transform() : nullptr;
}

void FollowCamera::target(engine::Transform* t) {
  target_ = t ? t->gameObject() : nullptr;
  placed_ = false;  // a new target starts from its resting place
}

void FollowCamera::SnapToTarget() {
  Place(0, true);
}

void FollowCamera::OnEnable() {
  placed_ = false;
}

void FollowCamera::LateUpdate() {
  Place(engine::Time::deltaTime(), !placed_);
}

void FollowCamera::Place(float dt, bool snap) {
  engine::Transform* t = target();
  if (!t) return;
  float wantYaw = YawOf(*t);
  float wantY = t->position().y + height;
  if (snap) {
    yaw_ = wantYaw;
    y_ = wantY;
    placed_ = true;
  } else {
    // A rate of 3 over 0.02 s closes 6% of the gap; the clamp stops a long frame overshooting.
    yaw_ += DeltaAngle(yaw_, wantYaw) * engine::Clamp01(rotationDamping * dt);
    y_ = engine::Lerp(y_, wantY, engine::Clamp01(heightDamping * dt));
  }
  float a = yaw_ * engine::kDegToRad;
  Vector3 back{-std::sin(a) * distance, 0, -std::cos(a) * distance};
  Vector3 p = t->position() + back;
  p.y = y_;
  transform()->position(p);
  transform()->rotation(engine::Quaternion::Euler(pitch, yaw_, 0));
}

}  // namespace kit
