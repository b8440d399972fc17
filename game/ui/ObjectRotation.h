// A spinner (a windmill's sails, a prop): unrotated each time it is switched on, then every
// frame it turns `speed` degrees per second about each local axis whose flag is set, in the
// order x, y, z.
#pragma once

#include "engine/object.h"

namespace game {

class ObjectRotation : public engine::Component {
 public:
  float speed = 0;  // degrees per second
  bool x = false, y = false, z = false;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace game
