// The truck's ground sensor (a child trigger of the truck): it collects coins, clears
// checkpoints it touches, and fails the run when it reaches the ground, which in this game
// is any drop-off zone tagged "Ground" (a bridge edge, a cliff, deep water).
#pragma once

#include "engine/object.h"

namespace game {

class trigger : public engine::Component {
 public:
  engine::PrefabFactory vehicleRagdollPrefab;  // the wreck left where the truck fell
  engine::PrefabFactory coinParticle;

 protected:
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
