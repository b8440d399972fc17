// Small motions of the menu panels until the shared UI animators take them over: panels
// slide in when they open, and the coin burst flies a handful of coins to the balance.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace game {

// Slides its element in from `offset` below (or beside) its laid-out place each time it is
// switched on, in real time, so paused screens animate too.
class PanelSlideIn : public engine::Component {
 public:
  engine::Vector2 offset{0, -120};
  float seconds = 0.35f;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Vector2 home_{};
  bool homeKnown_ = false;
};

// Coins (the element's children) burst from the centre and fly to `target`; the burst
// switches itself off when they have arrived.
class MenuCoinBurst : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  float seconds = 1.5f;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Burst();
};

}  // namespace game
