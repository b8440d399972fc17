/*
 * Runs every fade through one private method, which switches the image on, ends the tween it still
 * has and starts a linear one to alpha 1 or 0. The public overloads differ in length, clock and
 * whether they change touch catching.
 */
#include "game/run/FadeInFadeOutManager.h"

#include "engine/tween/tween.h"

namespace game {

engine::Handle<FadeInFadeOutManager> FadeInFadeOutManager::instance;

void FadeInFadeOutManager::Awake() {
  instance = this;
  if (fadeScreen) fadeScreen->raycastTarget(false);
}

void FadeInFadeOutManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void FadeInFadeOutManager::ScreenOn() {
  if (fadeScreen && !fadeScreen->gameObject()->activeSelf()) fadeScreen->gameObject()->SetActive(true);
}

void FadeInFadeOutManager::Fade(float to, float duration, bool realTime) {
  ScreenOn();
  if (!fadeScreen) return;
  // Without this, an unfinished fade would go on writing the same alpha as the new one.
  engine::Tween::KillTarget(fadeScreen.get());
  engine::Tween::Fade(fadeScreen.get(), to, duration).SetEase(engine::Ease::kLinear).SetIgnoreTimeScale(realTime);
}

void FadeInFadeOutManager::FadeIn() { Fade(1, 2, false); }

void FadeInFadeOutManager::FadeIn(bool val) {
  ScreenOn();
  // The setting outlasts the fade: overloads without a bool leave it as it is.
  if (fadeScreen) fadeScreen->raycastTarget(val);
  Fade(1, 2, false);
}

void FadeInFadeOutManager::FadeIn(float duration) { Fade(1, duration, false); }

void FadeInFadeOutManager::FadeOut() { Fade(0, 1.5f, true); }

void FadeInFadeOutManager::FadeOut(bool val) {
  ScreenOn();
  if (fadeScreen) fadeScreen->raycastTarget(val);
  Fade(0, 2, false);
}

void FadeInFadeOutManager::FadeOut(float duration) { Fade(0, duration, false); }

// With 0.5 the screen is black at 0.5 s, holds until 1 s and is clear at 1.5 s; a duration above 1
// is cut short by the fade out. The handle covers a fader destroyed during the wait.
void FadeInFadeOutManager::FadeBoth(float duration) {
  FadeIn(duration);
  engine::Handle<FadeInFadeOutManager> self = this;
  engine::Tween::DelayedCall(1, [self, duration] {
    if (self) self->FadeOut(duration);
  }, false, this);
}

}  // namespace game
