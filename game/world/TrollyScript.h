// A trolley parked by the road, waiting to be hitched: when the truck's coupling point
// (tag "TrollyTrigger") reaches it, its joint takes hold of the truck, it rolls along
// behind, and the follow camera closes in. Its waiting marker (`parti`) goes.
#pragma once

#include "engine/object.h"

namespace engine {
class ConfigurableJoint;
}

namespace game {

class TrollyScript : public engine::Component {
 public:
  engine::Handle<engine::ConfigurableJoint> cJoint;
  engine::Handle<engine::GameObject> parti;
  static constexpr float kCoupledCameraDistance = 7;

  bool coupled() const { return coupled_; }

 protected:
  void OnTriggerEnter(engine::Component* other) override;

 private:
  bool coupled_ = false;
};

}  // namespace game
