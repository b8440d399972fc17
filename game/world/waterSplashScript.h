// Something that can land in water (a crate thrown by a blast, a barrel): the moment it
// hits a water surface (tag "water") it stops there and throws up a splash, and that
// surface's catch is used up.
#pragma once

#include "engine/object.h"

namespace game {

class waterSplashScript : public engine::Component {
 public:
  engine::PrefabFactory waterSplash;
  engine::Handle<engine::GameObject> splash;  // the splash it made (null before)

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
