// A blinking element: from its start, every 0.3 s it flips between shown and hidden. The
// repeating call belongs to the component, so it keeps going while the element is hidden.
// With `velk` set (the default) it shows at once, hides at 0.3 s, shows at 0.6 s, ...
#pragma once

#include "engine/object.h"

namespace game {

class imageonoff : public engine::Component {
 public:
  static constexpr float kPeriod = 0.3f;
  bool velk = true;

 protected:
  void Start() override;
};

}  // namespace game
