// A stack of boxes that bursts when it is switched on: every child's body is thrown
// outwards from the stack's centre and a blast shows where it went off.
#pragma once

#include "engine/object.h"

namespace game {

class BoxExplosion : public engine::Component {
 public:
  engine::PrefabFactory ParticlePrafab;
  static constexpr float kForce = 400;  // newtons at the centre, over one physics step
  static constexpr float kRadius = 10;  // metres
  static constexpr float kUpwardsModifier = 3;
  // Where the blast shows, from the stack's position.
  static constexpr engine::Vector3 kBlastOffset{0, 1, 5};

  // The blast it made (null before).
  engine::Handle<engine::GameObject> blast;

 protected:
  void OnEnable() override;
  // The push lands on the first physics step after the switch, once every child's body is
  // in the world.
  void FixedUpdate() override;

 private:
  bool pending_ = false;
};

}  // namespace game
