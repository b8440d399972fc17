// A world-space notice over the road (a "+10", a warning): each time it is switched on it
// hides itself `m_TimeOut` seconds of game time later, and meanwhile keeps facing the
// player's truck.
#pragma once

#include "engine/object.h"

namespace game {

class HideAfterTime : public engine::Component {
 public:
  float m_TimeOut = 1;
  engine::Handle<engine::GameObject> LookAtTarget;  // the player's truck, taken when switched on

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace game
