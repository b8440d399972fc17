// On a checkpoint: the truck's "player" collider passing it switches it off and leaves
// its recovery pose behind.
#pragma once

#include "engine/object.h"

namespace game {

class TrackCheckPoints : public engine::Component {
 public:
  engine::Handle<engine::GameObject> mainCheckPoint;   // its own object unless set
  engine::Handle<engine::GameObject> vehiclePosition;  // where a recovered truck stands
  // The pose of the last checkpoint passed (null before the first).
  static engine::Handle<engine::GameObject> lastCheckPointPosRotation;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
