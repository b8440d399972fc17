// A camera turned by the phone's gyroscope: every physics step it turns against the
// measured rotation rate, so the view holds still in the world as the phone turns.
#pragma once

#include "engine/object.h"

namespace game {

class newcamrotate : public engine::Component {
 protected:
  // Switches the gyroscope and the sensors' screen compensation on.
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
