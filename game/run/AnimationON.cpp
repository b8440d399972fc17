/*
 * Enables the listed animators and makes the listed buttons interactable, skipping empty entries.
 */
#include "game/run/AnimationON.h"

namespace game {

void AnimationON::ON() {
  for (auto& a : anim)
    if (a) a->enabled(true);
}

void AnimationON::IntrectableON() {
  for (auto& b : IntrecBtns)
    if (b) b->interactable(true);
}

}  // namespace game
