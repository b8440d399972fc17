// Pulses: while switched on, the element's scale swings from 1 to a little smaller and
// back, endlessly, in real time (they go on while the game is paused).
#pragma once

#include "engine/object.h"
#include "engine/tween/tween.h"

namespace game {

class BubbleFast : public engine::Component {
 public:
  engine::TweenHandle id;

 protected:
  virtual float To() const { return 0.98f; }
  virtual float Seconds() const { return 0.2f; }
  void OnEnable() override;
  void OnDisable() override;
};

// The same pulse under another name, as the screens' art uses it.
class BubbleFastNew : public BubbleFast {};

class BubbleFastBig : public BubbleFast {
 protected:
  float To() const override { return 0.9f; }
  float Seconds() const override { return 0.3f; }
};

}  // namespace game
