// A turn announcement on the road: which way the voice says to turn.
#pragma once

#include "engine/object.h"

namespace game {

class TrunLeftRightScript : public engine::Component {
 public:
  bool LeftTrueRightFalse = true;
};

}  // namespace game
