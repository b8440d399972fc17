/*
 * Plays a panel's entrance as a routine that writes the start state at once, waits out the delay,
 * then launches its tweens side by side without waiting for them. OnEnable caches the components
 * the routine works on and can also start a timer that begins further entrances. OnDisable ends
 * pending waits and that timer, so switching on again does not stack a second one.
 */
#include "game/ui/UIAnimator.h"

#include "engine/tween/tween.h"

namespace game {

using engine::Tween;

void UIAnimator::OnEnable() {
  if (isImage) image_ = GetComponent<engine::Image>();
  if (isText) text_ = GetComponent<engine::Text>();
  rect_ = GetComponent<engine::RectTransform>();
  if (StartOnEnable) StartRoutine(Entrance());
  // The first repeat comes a full period after switching on: with StartOnEnable and a period of 5,
  // entrances begin at 0, 5 and 10 s.
  if (Repeating)
    InvokeRepeating("Entrance", RepeatingTime, RepeatingTime, [this] {
      if (isActiveAndEnabled()) StartRoutine(Entrance());
    });
}

void UIAnimator::OnDisable() {
  StopAllRoutines();
  CancelInvoke("Entrance");
}

engine::Routine UIAnimator::Entrance() {
  ++entrances_;
  engine::RectTransform* r = rect_.get();
  // An axis that is not animated keeps its current position.
  if (r) {
    engine::Vector2 p = r->anchoredPosition();
    if (MoveInX) p.x = StartX;
    if (MoveInY) p.y = StartY;
    r->anchoredPosition(p);
  }
  if (DoFade && image_) image_->alpha(StartAlpha);
  if (DoColorTween) {
    if (image_) image_->color(StartColor);
    if (text_) text_->color(StartColor);
  }
  if (ScaleXY) transform()->localScale(engine::Vector3::one() * StartScale);

  // The start state is already applied, so the element holds it through the delay instead of
  // jumping when the tweens begin.
  if (delay > 0) co_await engine::Wait(delay);

  // Read from the handle again, because a raw pointer taken before the wait may have gone stale.
  r = rect_.get();
  // When both axes move, a single tween carries them and YEasy shapes both; XEasy applies to a
  // move in x alone.
  if (r && MoveInX && MoveInY)
    Tween::AnchorPos(r, {EndX, EndY}, time).SetEase(YEasy).SetIgnoreTimeScale(IgnoreTimescale);
  else if (r && MoveInX)
    Tween::AnchorPosX(r, EndX, time).SetEase(XEasy).SetIgnoreTimeScale(IgnoreTimescale);
  else if (r && MoveInY)
    Tween::AnchorPosY(r, EndY, time).SetEase(YEasy).SetIgnoreTimeScale(IgnoreTimescale);

  if (DoFade && image_) {
    engine::Handle<engine::Image> image = image_;
    // The fade is a pulse: a time of 1 gives 0.5 s up to opaque and 0.5 s back down, ending
    // transparent.
    float half = time / 2;
    Tween::Fade(image.get(), 1, half)
        .SetEase(AlphaEase)
        .SetIgnoreTimeScale(IgnoreTimescale)
        .OnComplete([image, half] {
          if (image) Tween::Fade(image.get(), 0, half);
        });
  }
  if (DoColorTween) {
    if (image_)
      Tween::ColorTo(image_.get(), EndColor, DoColorTime)
          .SetEase(ColorEase)
          .SetIgnoreTimeScale(IgnoreTimescale);
    if (text_)
      Tween::ColorTo(text_.get(), EndColor, DoColorTime)
          .SetEase(ColorEase)
          .SetIgnoreTimeScale(IgnoreTimescale);
  }
  if (ScaleXY) {
    if (!PopingEffect) {
      Tween::Scale(transform(), EndScale, ScaleTime).SetEase(ScaleEase).SetIgnoreTimeScale(IgnoreTimescale);
    } else {
      // The pop spends half of ScaleTime going to EndScale and half returning to StartScale. The
      // callback holds a handle, so it does nothing once the animator is gone.
      engine::Handle<UIAnimator> self = this;
      Tween::Scale(transform(), EndScale, ScaleTime / 2)
          .SetEase(ScaleEase)
          .SetIgnoreTimeScale(IgnoreTimescale)
          .OnComplete([self] {
            if (self)
              Tween::Scale(self->transform(), self->StartScale, self->ScaleTime / 2)
                  .SetIgnoreTimeScale(self->IgnoreTimescale);
          });
    }
  }
}

void UIAnimator::MoveXInOut(bool status) {
  // Looks the component up when OnEnable has not cached it yet.
  engine::RectTransform* r = rect_ ? rect_.get() : GetComponent<engine::RectTransform>();
  if (!r) return;
  engine::Vector2 p = r->anchoredPosition();
  p.x = status ? StartX : EndX;
  r->anchoredPosition(p);
  Tween::AnchorPosX(r, status ? EndX : StartX, time);
}

void UIAnimator::OnCompleteDisable() {
  if (DisableOnComplete && DisableObject) DisableObject->SetActive(false);
}

}  // namespace game
