// The finish shot's camera: orbits the scene's finish point slowly, a fixed step per frame.
// Switched on when the level is completed, it takes the finish where it stands then (the
// object tagged "Finish" when none is bound); with
// a `standOff` it first moves to that offset from the finish and looks at it.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class CamRotateJustAround : public engine::Component {
 public:
  float cameraRotateSpeed = 5;
  engine::Handle<engine::GameObject> vehicleRoot;  // the finish point
  float x = 0;                                     // the turn of the last frame, degrees
  // Where the shot starts, from the finish point (world axes); zero keeps the camera's place.
  engine::Vector3 standOff{};
  // With a standOff, how far above the finish the shot aims (metres): above it, the finish
  // sits low in the picture, below the completed text.
  float lookAbove = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vector3 pivot_{};  // where the finish stood when the shot started
};

}  // namespace game
