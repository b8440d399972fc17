// The wheels of a towed tanker or trolley. Its object carries a Rigidbody and a joint to
// the body ahead (a HingeJoint or ConfigurableJoint whose connectedBody is the truck or the
// tanker in front); the Trailer gives it tyre grip at its axle, so it follows the hitch
// and swings out in bends instead of sliding, rolling resistance, and brakes that work
// with the towing truck's.
#pragma once

#include "engine/object.h"

namespace engine {
class Rigidbody;
}

namespace kit {

class VehicleController;

class Trailer : public engine::Component {
 public:
  // Local z of the axle, metres (behind the centre for a tanker).
  float axle = -3;
  // Tyre friction coefficient.
  float grip = 0.85f;
  // The share of the trailer's weight that rests on the vehicle ahead (a semi-trailer's nose
  // on the truck's fifth wheel); the rest is on its own axle. It presses the truck's driven
  // axle down, so a heavy tanker does not shove the truck's tail aside in a bend.
  float hitchLoad = 0.4f;
  // Rolling resistance as a fraction of the weight.
  float rollingResistance = 0.01f;
  // Deceleration of the trailer's own brakes at the truck's full brake, m/s².
  float brakeDeceleration = 5;

  // The vehicle at the head of the chain of joints, or null while uncoupled.
  VehicleController* towingVehicle() const;
  // The body this trailer is hitched to directly, or null.
  engine::Rigidbody* hitchedTo() const;
  // Kilograms resting on `body` from the enabled trailers hitched to it directly.
  static float HitchLoadOn(const engine::Rigidbody* body);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
};

}  // namespace kit
