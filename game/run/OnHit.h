// On an obstacle: the look it takes once the truck has hit it.
#pragma once

#include "engine/object.h"
#include "engine/ui/color.h"

namespace game {

class OnHit : public engine::Component {
 public:
  engine::Color AfterHitMaterial{0.35f, 0.3f, 0.28f, 1};  // scuffed and dented

  // Gives every shape of the obstacle the after-hit colour.
  void Hit();
};

}  // namespace game
