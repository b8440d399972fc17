// A truck's blinking light (a beacon, an indicator): from its start, every 0.3 s it flips.
// A light that starts shown goes dark at once and comes back 0.3 s later. The repeating
// call belongs to the component, so it keeps running while the light is off and switches
// it back on.
#pragma once

#include "engine/object.h"

namespace game {

class trucklightsonoff : public engine::Component {
 public:
  static constexpr float kPeriod = 0.3f;
  bool velk = false;

  void OnOff();

 protected:
  void Start() override;
};

}  // namespace game
