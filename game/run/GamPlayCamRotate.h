// The pause view's camera: while the pause menu shows and the truck is switched off, it
// circles the truck slowly from the view the player had, a fixed step per frame.
#pragma once

#include "engine/object.h"

namespace game {

class GamPlayCamRotate : public engine::Component {
 public:
  float cameraRotateSpeed = 5;
  engine::Handle<engine::GameObject> vehicleRoot;  // the object tagged "Player"
  float x = 0;                                     // the turn of the last frame, degrees

 protected:
  // The pause shows this camera before it switches the truck off, so the truck is taken
  // when the camera comes on (a switched-off truck cannot be found by its tag).
  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace game
