// A prop that rides on something else (a load on a trolley, crates on a trailer): the
// first time it touches the ground it falls off its carrier for good. What a dropped load
// means for the run is wired by the scene (`onGroundTouched`, usually FailOver).
#pragma once

#include <functional>

#include "engine/object.h"

namespace game {

class propsscript : public engine::Component {
 public:
  bool GroundTrigg = false;  // it has touched the ground
  // Scene wiring: called once, when it first touches the ground.
  std::function<void()> onGroundTouched;

  // A dropped load fails the run: the prop's failed text, the fail sound, the controls off.
  void FailOver();

 protected:
  // The ground is a solid surface or, in this game's drop-off zones, a trigger.
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Component* other) override;

 private:
  void Touched(engine::GameObject* other);
};

}  // namespace game
