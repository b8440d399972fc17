// The garage's orbiting camera: turns about the shown vehicle's vertical axis, slowly by
// itself and with a finger dragged across the screen. Sits on the camera.
#pragma once

#include "engine/object.h"

namespace game {

class CamRotate : public engine::Component {
 public:
  // Degrees per frame per unit of finger movement; the idle turn is 2% of it.
  float cameraRotateSpeed = 5;
  // What the camera orbits (the vehicles' root).
  engine::Handle<engine::GameObject> target;

  // The turn of the last frame, degrees.
  float angle() const { return x_; }

  static constexpr float kIdleDrift = 0.02f;
  static constexpr float kMaxFingerDelta = 2;
  static constexpr float kEaseRate = 3;

 protected:
  void Update() override;

 private:
  float x_ = 0;
};

}  // namespace game
