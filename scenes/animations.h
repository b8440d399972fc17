// How the screens put the shared animators on their elements: panels that slide in each
// time they are shown, highlighted buttons that breathe, and coin bursts that fly to a
// balance. Call them after the element is laid out: a slide ends where the element stands.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace game {
class UIAnimator;
class EasyUIAnimate;
class CoinAnim1;
}  // namespace game

namespace scenes {

// Slides the element in from `from` away from its laid-out place, in real time (paused
// screens animate too).
game::UIAnimator* SlideIn(engine::GameObject* element, engine::Vector2 from = {0, -120},
                          float seconds = 0.35f);
// Grows the element and back, endlessly: the button the player is meant to press next.
game::EasyUIAnimate* Breathe(engine::GameObject* element, float to = 1.06f, float seconds = 1.2f);
// A hidden burst of coins at `position` in `parent` that flies to `target` each time it is
// switched on, and hides again.
engine::GameObject* MakeCoinBurst(engine::Transform* parent, const std::string& name,
                                  engine::Vector2 position, engine::GameObject* target, int coins = 12,
                                  float coinSize = 64);

}  // namespace scenes
