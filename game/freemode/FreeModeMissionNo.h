// A mission zone of the free world (a trigger tagged "FreeModeCheckPoint"): the level it
// starts and what its panel shows. Driving in opens the HUD's zone panel; its start button
// comes here.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

class FreeModeMissionNo : public engine::Component {
 public:
  int MissionNumber = 8;  // the Mission-mode level played
  int Reward = 0;         // shown on the panel
  std::string MissionName;

  // Starts the zone's mission ("FreeModeMissionNo" is left as it is); once per scene.
  void StartBtnFunction();
};

}  // namespace game
