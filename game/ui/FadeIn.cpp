/*
 * Runs two alpha cross-fades on the splash, the second timed from Start and not from the end of
 * the first.
 */
#include "game/ui/FadeIn.h"

namespace game {

void FadeIn::Start() {
  if (!splashImage) return;
  // Made transparent before the object is shown, so the splash does not appear opaque first.
  splashImage->CrossFadeAlpha(0, 0, false);
  splashImage->gameObject()->SetActive(true);
  FadeInFun();
  Invoke("FadeOut", 1.5f, [this] { FadeOut(); });
}

void FadeIn::FadeInFun() {
  if (splashImage) splashImage->CrossFadeAlpha(1, time, false);
}

void FadeIn::FadeOut() {
  if (splashImage) splashImage->CrossFadeAlpha(0, time, false);
}

}  // namespace game
