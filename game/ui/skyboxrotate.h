// Turns the scene's sky a degree a second of game time since the game started.
#pragma once

#include <memory>

#include "engine/object.h"
#include "engine/render/sky.h"

namespace game {

class skyboxrotate : public engine::Component {
 public:
  std::shared_ptr<engine::Skybox> currentSkybox;  // the scene's sky, taken at start

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
