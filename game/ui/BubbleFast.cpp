/*
 * Starts an endless back-and-forth scale tween on each enable and kills it on disable.
 */
#include "game/ui/BubbleFast.h"

namespace game {

void BubbleFast::OnEnable() {
  // A pulse killed midway leaves the scale in between, so each new one restarts from 1.
  transform()->localScale(engine::Vector3::one());
  id = engine::Tween::Scale(transform(), To(), Seconds())
           .SetEase(engine::Ease::kInOutSine)
           .SetLoops(-1, engine::LoopType::kYoyo)
           .SetIgnoreTimeScale(true);
}

void BubbleFast::OnDisable() {
  id.Kill();
}

}  // namespace game
