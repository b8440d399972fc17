// The main menu's showcase camera: orbits the showcase truck slowly, a fixed step per frame.
// Unlike the garage's camera it takes no finger.
#pragma once

#include "engine/object.h"

namespace engine {
class Animator;
}

namespace game {

class MenuCamRotate : public engine::Component {
 public:
  float cameraRotateSpeed = 5;
  engine::Handle<engine::GameObject> vehicleRoot;  // the point orbited
  float x = 0;                                     // the turn of the last frame, degrees
  // With `test` set, the animator `testAnim` is switched off at start.
  bool test = false;
  engine::Handle<engine::Animator> testAnim;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
