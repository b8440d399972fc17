// Enables the first-run cutscene objects once per install, the game objects afterwards.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class gamestarter : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> gameThings, cutSceneThings;

 protected:
  void Start() override;
};

}  // namespace game
