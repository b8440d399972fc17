/*
 * Runs one timed removal, begun from Start or from OnEnable; the flag picks one, so the two do not
 * both count.
 */
#include "game/ui/ObjectOff.h"

namespace game {

void ObjectOff::Start() {
  if (!ifcodeinOnenable) StartRoutine(Off());
}

void ObjectOff::OnEnable() {
  if (ifcodeinOnenable) StartRoutine(Off());
}

engine::Routine ObjectOff::Off() {
  co_await engine::Wait(time);
  if (justfalse)
    gameObject()->SetActive(false);
  else
    engine::Destroy(gameObject());
}

}  // namespace game
