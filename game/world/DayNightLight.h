// A vehicle's lights (headlamps and their beams on the road): they only show on a night
// drive, which "DayNight" 1 asks for; by day they switch themselves off.
#pragma once

#include "engine/object.h"

namespace game {

class DayNightLight : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
