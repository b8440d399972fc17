// Where a firefighter's walk changes: a firefighter (tag "FireFighter") stepping into the
// trigger goes on to the next step of its animation ("nextanim").
#pragma once

#include "engine/object.h"

namespace engine {
class Animator;
}

namespace game {

class firefightertrigger : public engine::Component {
 public:
  static engine::Handle<firefightertrigger> instance;
  engine::Handle<engine::Animator> anim;  // the last firefighter it moved on

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
