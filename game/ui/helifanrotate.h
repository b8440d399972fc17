// A rotor: every frame the object turns `Speed` degrees about the axis `rotation`. The step
// is per frame, not per second, as the rotor art was tuned that way.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class helifanrotate : public engine::Component {
 public:
  float Speed = 10;
  engine::Vector3 rotation{20, 0, 0};

 protected:
  void Update() override;
};

}  // namespace game
