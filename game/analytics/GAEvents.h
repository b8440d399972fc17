// Starts GameAnalytics with its scene object, and carries the debug control's test event.
#pragma once

#include "engine/object.h"

namespace game {

class GAEvents : public engine::Component {
 public:
  // The design event "GA Is Working Properly", for checking the set-up from a debug control.
  void EventTest();

 protected:
  void Start() override;
};

}  // namespace game
