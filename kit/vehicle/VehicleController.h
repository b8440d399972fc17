// The vehicle physics controller of the player's truck and its follow camera.
#pragma once

#include "engine/object.h"

namespace kit {

// How a phone player steers: an on-screen wheel, left/right touch buttons, or tilt.
enum class MobileInputType { SteeringWheel = 0, TouchButtons = 1, Gyroscope = 2 };

class VehicleController : public engine::Component {
 public:
  // The one input type every vehicle uses (a global setting of the controller).
  static MobileInputType mobileInputType();
  static void SetMobileInputType(MobileInputType type);

  // The engine's own sounds (start, idle, revs); off mutes them, on lets them play.
  bool engineSounds() const { return engineSounds_; }
  void SetEngineSounds(bool on) { engineSounds_ = on; }

 private:
  bool engineSounds_ = true;
};

}  // namespace kit
