// The finish shot's camera: orbits the scene's finish point slowly, a fixed step per frame.
// Switched on when the level is completed, it takes the finish where it stands then; with
// a `standOff` it first moves to that offset from the finish and looks at it.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class CamRotateJustAround : public engine::Component {
 public:
  float cameraRotateSpeed = 5;
  engine::Handle<engine::GameObject> vehicleRoot;  // the finish point (tag "Finish"), taken at start
  float x = 0;                                     // the turn of the last frame, degrees
  // Where the shot starts, from the finish point (world axes); zero keeps the camera's place.
  engine::Vector3 standOff{};

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
