// The HUD clock of a timer pickup: it grows at the screen centre, flies to the countdown
// and adds its 60 s when it lands, three seconds after the pickup was touched.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class RectTransform;
}

namespace game {

class TimerCollectScript : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> CollectCounterCard;  // the HUD timer
  engine::Handle<engine::RectTransform> rectTransform;       // its own, unless set
  static constexpr engine::Vector2 kParked{1700, 0};

  // A second pickup while the clock is still flying credits the first one's minute at once.
  void Doanimate();

 protected:
  void Awake() override;

 private:
  bool flying_ = false;
};

}  // namespace game
