// The screen fader: a full-screen image whose alpha fades to black and back. The image
// never catches touches unless a fade asks it to, so buttons stay clickable under it.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeInFadeOutManager : public engine::Component {
 public:
  static engine::Handle<FadeInFadeOutManager> instance;

  engine::Handle<engine::Image> fadeScreen;

  void FadeIn();                   // to black in 2 s
  void FadeIn(bool val);           // catching touches while `val`; to black in 2 s
  void FadeIn(float duration);
  void FadeOut();                  // clear in 1.5 s, on real time
  void FadeOut(bool val);          // catching touches while `val`; clear in 2 s
  void FadeOut(float duration);
  void FadeBoth(float duration);   // in, then 1 s after the start out again

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Fade(float to, float duration, bool realTime);
  void ScreenOn();
};

}  // namespace game
