// The shared step of the slow orbiting cameras (the menu's showcase, the pause view, the
// finish shot): the turn eases towards a fixed step per frame, so the orbit is counted in
// frames, not seconds, and turns half as fast at 30 fps as at 60.
#pragma once

#include <algorithm>

#include "engine/math.h"
#include "engine/object.h"

namespace game::orbit {

// The settled turn is cameraRotateSpeed × kStepPerSpeed degrees per frame (0.05° at the
// default speed of 5); kEaseRate is how fast the turn catches up, per second.
inline constexpr float kStepPerSpeed = 0.01f;
inline constexpr float kEaseRate = 5;

// The turn `x` (degrees per frame) eased one frame of `dt` seconds towards its settled value.
inline float Ease(float x, float cameraRotateSpeed, float dt) {
  return x + (cameraRotateSpeed * kStepPerSpeed - x) * std::clamp(dt * kEaseRate, 0.0f, 1.0f);
}

// Turns `t` about the world's vertical axis through `pivot` by `degrees` (position and facing).
inline void TurnAbout(engine::Transform* t, engine::Vector3 pivot, float degrees) {
  engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, engine::Vector3::up());
  t->position(pivot + turn * (t->position() - pivot));
  t->rotation(turn * t->rotation());
}

}  // namespace game::orbit
