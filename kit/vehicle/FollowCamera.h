// The vehicle controller's follow camera: rides behind its target's heading, `distance`
// metres back and `height` metres up, looking down by `pitch` degrees, and swings round
// after the truck smoothly on game time (it stands still while the game is paused). Put it
// on the object of the camera it moves; it places the camera after every frame's movement.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace kit {

class FollowCamera : public engine::Component {
 public:
  // Metres behind and above the target, and degrees below the horizon the camera looks.
  float distance = 18;
  float height = 8;
  float pitch = 25;
  // How fast the camera's heading and height catch up, per second (0: never).
  float rotationDamping = 3;
  float heightDamping = 4;

  // The transform followed (the truck's); null follows nothing and leaves the camera be.
  engine::Transform* target() const;
  void target(engine::Transform* t);
  // Cuts to the resting place behind the target at once (after a teleport or a cutscene).
  // Harmless without a target.
  void SnapToTarget();

 protected:
  // Switched on again (after a cutscene moved the camera), it cuts back behind the target.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Place(float dt, bool snap);

  engine::Handle<engine::GameObject> target_;
  float yaw_ = 0;  // degrees, the heading the camera has caught up to
  float y_ = 0;    // the camera's height
  bool placed_ = false;
};

}  // namespace kit
