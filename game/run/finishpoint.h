// The finish marker: 0.5 s after it starts it takes the place of the level's "FPos" object
// (in Parking mode, and in Mission mode except levels 6 and 11, whose finish stays where
// the level puts it). Its first child is the success effect.
#pragma once

#include "engine/object.h"
#include "game/run/RunChoices.h"

namespace game {

class finishpoint : public engine::Component {
 public:
  engine::Handle<engine::GameObject> pos;
  int levelNum = 1;
  GameMode CurrentMode = GameMode::Mission;

  // Copies `pos`'s position and rotation onto the marker (finding "FPos" first if needed).
  void SetPosition();
  // Whether a level of the mode moves its finish onto "FPos".
  static bool MovesToFPos(GameMode mode, int level);

 protected:
  void Start() override;
};

}  // namespace game
