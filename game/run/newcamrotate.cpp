#include "game/run/newcamrotate.h"

#include "engine/input/input.h"

namespace game {

void newcamrotate::Start() {
  engine::Input::compensateSensors(true);
  engine::Input::gyroEnabled(true);
}

// The turn is the rate itself, once per physics step (as the phone builds do), so it is
// counted in steps rather than in seconds.
void newcamrotate::FixedUpdate() {
  engine::Vector3 r = engine::Input::gyro().rotationRateUnbiased;
  transform()->Rotate({-r.x, -r.y, -r.z});
}

}  // namespace game
