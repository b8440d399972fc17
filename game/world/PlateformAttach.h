// A moving platform (a ferry, a lift) that carries the truck: while the truck's body
// (tag "PlayerBody") is on it, every physics step puts the truck where the platform has
// gone, keeping the place on the deck the truck has driven to.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class PlateformAttach : public engine::Component {
 public:
  engine::Handle<engine::GameObject> playercar;  // the run's truck, taken 1 s after the start
  engine::Handle<engine::GameObject> target;     // the truck while it is on the deck
  engine::Vector3 offset;                        // the truck's place on the deck

 protected:
  void Start() override;
  void OnTriggerStay(engine::Component* other) override;
  void OnTriggerExit(engine::Component* other) override;
  void FixedUpdate() override;
};

}  // namespace game
