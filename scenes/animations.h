// How the screens put the shared animators on their elements: panels that slide in each
// time they are shown, highlighted buttons that breathe, and coin bursts that fly to a
// balance. Call them after the element is laid out: a slide ends where the element stands.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/ui/CoinAnim.h"
#include "game/ui/EasyUIAnimate.h"
#include "game/ui/UIAnimator.h"

namespace scenes {

// Slides the element in from `from` away from its laid-out place, in real time (paused
// screens animate too). The garage's panels take the shop's animator.
template <class Animator = game::UIAnimator>
Animator* SlideIn(engine::GameObject* element, engine::Vector2 from = {0, -120}, float seconds = 0.35f);
// Grows the element and back, endlessly: the button the player is meant to press next.
game::EasyUIAnimate* Breathe(engine::GameObject* element, float to = 1.06f, float seconds = 1.2f);

// A hidden burst of coins at `position` in `parent`; its burst component (CoinAnim1 unless
// given) flies them to `target` each time it is switched on.
template <class Burst = game::CoinAnim1>
Burst* MakeCoinBurst(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                     engine::GameObject* target, int coins = 12, float coinSize = 64);
// Replays `burst` each time `shown` is switched on (an editor-wired hook on `shown`).
void PlayWhenShown(engine::GameObject* shown, engine::GameObject* burst);

namespace detail {
engine::GameObject* MakeCoins(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                              int coins, float coinSize);
}

template <class Burst>
Burst* MakeCoinBurst(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                     engine::GameObject* target, int coins, float coinSize) {
  engine::GameObject* go = detail::MakeCoins(parent, name, position, coins, coinSize);
  auto* burst = go->AddComponent<Burst>();
  burst->upperCoinPos = target;
  return burst;
}

namespace detail {
void SetUpSlide(game::UIAnimator* a, engine::Vector2 from, float seconds);
}

template <class Animator>
Animator* SlideIn(engine::GameObject* element, engine::Vector2 from, float seconds) {
  auto* a = element->AddComponent<Animator>();
  detail::SetUpSlide(a, from, seconds);
  return a;
}

}  // namespace scenes
