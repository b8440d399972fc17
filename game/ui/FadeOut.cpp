/*
 * Starts the fade and a timer of the same length together; the timer, not the fade's completion,
 * switches the image off.
 */
#include "game/ui/FadeOut.h"

namespace game {

void FadeOut::Start() {
  FadeOutFun();
  Invoke("Off", time, [this] {
    if (splashImage) splashImage->gameObject()->SetActive(false);
  });
}

void FadeOut::FadeInFun() {
  if (splashImage) splashImage->CrossFadeAlpha(1, time, false);
}

void FadeOut::FadeOutFun() {
  if (splashImage) splashImage->CrossFadeAlpha(0, time, false);
}

}  // namespace game
