/*
 * Starts the fill tween, finding the image on first need and doing nothing without one.
 */
#include "game/ui/specbaranimator.h"

#include "engine/tween/tween.h"

namespace game {

void specbaranimator::movvv() {
  if (!img) img = GetComponent<engine::Image>();
  if (!img) return;
  engine::Tween::Fill(img.get(), fillAmount, fillAmount);
}

}  // namespace game
