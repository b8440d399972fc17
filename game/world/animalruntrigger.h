// An animal by the road that bolts across it when the truck comes near: it runs from where
// it stands to `EndPoint` at `speed` metres a second, and stands idle once it is there.
#pragma once

#include "engine/object.h"

namespace engine {
class Animator;
}

namespace game {

class animalruntrigger : public engine::Component {
 public:
  engine::Handle<engine::GameObject> animal;
  engine::Handle<engine::Animator> animalAnimator;  // its run and idle states
  engine::Handle<engine::GameObject> EndPoint;
  bool runcheck = false;                         // running now
  float speed = 8;                               // m/s
  static constexpr float kArrivedWithin = 0.5f;  // metres from the end point that count as there

 protected:
  void OnTriggerEnter(engine::Component* other) override;
  void Update() override;
};

}  // namespace game
