/*
 * Starts a smooth path tween through a car's points; an empty list leaves `played` false, so a
 * later call can still start it.
 */
#include "game/run/CarAITrigger.h"

#include "engine/tween/tween.h"

namespace game {

void CarTweenScript::Play() {
  if (played || points.empty()) return;
  played = true;
  engine::Tween::Path(transform(), points, duration, engine::PathType::kCatmullRom, true)
      .SetEase(engine::Ease::kInOutSine);
}

}  // namespace game
