/*
 * Plays move, scale, colour and canvas fade animations on a UI element, as its flags choose. The
 * Begin methods check that the element is active and not stopped, then run a routine that sets the
 * start value, waits out the delay and hands over to a tween. The tween's completion callback
 * starts the next round where one is due. CustomDisable sets stopped_, which bars new move, scale
 * and colour rounds until the next OnEnable clears it.
 */
#include "game/ui/EasyUIAnimate.h"

#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"

namespace game {

using engine::Handle;
using engine::Tween;

void EasyUIAnimate::OnEnable() {
  stopped_ = false;
  rect = GetComponent<engine::RectTransform>();
  // The flags stay set once found: an element keeps its kind of graphic.
  if (auto* i = GetComponent<engine::Image>()) {
    isImage = true;
    image = i;
  }
  if (auto* t = GetComponent<engine::Text>()) {
    isText = true;
    text = t;
  }
  if (auto* r = GetComponent<engine::RawImage>()) {
    isRawImage = true;
    rawImage = r;
  }
  if (FadeCanvasGroup) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup)
      engine::Log::Warning("EasyUIAnimate: no canvas group on \"" + gameObject()->name() + "\"");
  }
  if (MoveStartOnEnable && Move) BeginMove();
  // Colour has no start-on-enable flag of its own: it shares the one for scale.
  if (ScaleStartInEnable) {
    if (Scale) BeginScale();
    if (DoColorTween) BeginColor();
  }
  if (FadeInCanvasOnEnable && FadeCanvasGroup) FadeIn();
}

// The first frame starts the animations once more, over the ones the switching on began:
// the later tween of a property wins, so the element starts over from its start values.
void EasyUIAnimate::Start() {
  // The start-on-enable flags are not asked here, so an animation with its flag off still begins
  // on the first frame, but not when the element is switched on again later.
  if (Move) BeginMove();
  if (Scale) BeginScale();
  if (DoColorTween) BeginColor();
}

// An element without a RectTransform has no anchored position to move, so the call does nothing.
void EasyUIAnimate::BeginMove() {
  if (!isActiveAndEnabled() || stopped_ || !rect) return;
  StartRoutine(MoveRoutine());
}

void EasyUIAnimate::BeginScale() {
  if (!isActiveAndEnabled() || stopped_) return;
  StartRoutine(PopingEffect ? PopRoutine() : ScaleRoutine());
}

// Starts one routine for each kind of graphic found, so an image and a text on the same element
// change colour side by side.
void EasyUIAnimate::BeginColor() {
  if (!isActiveAndEnabled() || stopped_) return;
  if (engine::Image* i = image.get()) StartRoutine(ColorRoutine(i));
  if (engine::Text* t = text.get()) StartRoutine(ColorRoutine(t));
  if (engine::RawImage* r = rawImage.get()) StartRoutine(ColorRoutine(r));
}

void EasyUIAnimate::SwitchOff(Handle<engine::GameObject>& object, const char* part) {
  if (object)
    object->SetActive(false);
  else
    engine::Log::Warning(std::string("EasyUIAnimate: no object to switch off after the ") + part + " on \"" +
                         gameObject()->name() + "\"");
}

engine::Routine EasyUIAnimate::MoveRoutine() {
  // Set before the delay, so the element waits at its start place instead of jumping there
  // afterwards.
  rect->anchoredPosition({MoveStartX, MoveStartY});
  // The delay counts game time even when MoveIgnoreTimescale lets the tween itself run on real
  // time.
  if (MoveDelay > 0) co_await engine::Wait(MoveDelay);
  // The component may have been destroyed during the wait.
  if (!rect) co_return;
  Handle<EasyUIAnimate> self = this;
  Tween::AnchorPos(rect.get(), {MoveEndX, MoveEndY}, MoveTime)
      .SetEase(MoveEasy)
      .SetIgnoreTimeScale(MoveIgnoreTimescale)
      .OnComplete([self] {
        if (!self) return;
        // Switching off comes before repeating: if the object is this element itself, BeginMove
        // then finds it inactive and the cycle ends.
        if (self->MoveDisableObjectOnComplete) self->SwitchOff(self->MoveDisableObject, "move");
        if (self->MoveRepeating) self->BeginMove();
      });
}

engine::Routine EasyUIAnimate::ScaleRoutine() {
  transform()->localScale(engine::Vector3::one() * StartScale);
  if (ScaleDelay > 0) co_await engine::Wait(ScaleDelay);
  Handle<EasyUIAnimate> self = this;
  Tween::Scale(transform(), EndScale, ScaleTime)
      .SetEase(ScaleEase)
      .SetIgnoreTimeScale(ScaleIgnoreTimescale)
      .OnComplete([self] {
        if (!self) return;
        if (self->ScaleDisableObjectOnComplete) self->SwitchOff(self->ScaleDisableObject, "scale");
        if (self->ScaleRepeating) self->BeginScale();
      });
}

// One pop goes to EndScale and back in ScaleTime altogether: with 0.4, 0.2 s each way. It repeats
// whatever ScaleRepeating says, waits ScaleDelay before every round and does not use
// ScaleDisableObject. ScaleEase shapes only the way out.
engine::Routine EasyUIAnimate::PopRoutine() {
  transform()->localScale(engine::Vector3::one() * StartScale);
  if (ScaleDelay > 0) co_await engine::Wait(ScaleDelay);
  Handle<EasyUIAnimate> self = this;
  Tween::Scale(transform(), EndScale, ScaleTime / 2)
      .SetEase(ScaleEase)
      .SetIgnoreTimeScale(ScaleIgnoreTimescale)
      .OnComplete([self] {
        if (!self) return;
        Tween::Scale(self->transform(), self->StartScale, self->ScaleTime / 2)
            .SetIgnoreTimeScale(self->ScaleIgnoreTimescale)
            .OnComplete([self] {
              if (self) self->BeginScale();
            });
      });
}

engine::Routine EasyUIAnimate::ColorRoutine(engine::Graphic* graphic) {
  // The handle is taken before the wait, because a raw pointer could outlive the graphic.
  Handle<engine::Graphic> g = graphic;
  graphic->color(StartColor);
  if (DoColorDelay > 0) co_await engine::Wait(DoColorDelay);
  if (g) ColorCycle(g);
}

// Each graphic runs its own cycle and starts only its own next one, so an element with an
// image and a text keeps two cycles, not twice as many each round.
void EasyUIAnimate::ColorCycle(Handle<engine::Graphic> g) {
  Handle<EasyUIAnimate> self = this;
  Tween::ColorTo(g.get(), EndColor, DoColorTime)
      .SetEase(ColorEase)
      .SetIgnoreTimeScale(ColorIgnoreTimescale)
      .OnComplete([self, g] {
        if (!self || !g) return;
        // Happens when EndColor is reached, so with BoomerangColor it comes before the way back.
        if (self->ColorDisableObjectOnComplete) self->SwitchOff(self->ColorDisableObject, "colour");
        // The way back takes another DoColorTime, so 0.5 makes a round of 1 s plus the delay. This
        // cycle goes on without asking ColorRepeating.
        if (self->BoomerangColor) {
          Tween::ColorTo(g.get(), self->StartColor, self->DoColorTime)
              .SetEase(self->ColorEase)
              .SetIgnoreTimeScale(self->ColorIgnoreTimescale)
              .OnComplete([self, g] {
                // BeginColor would start a cycle for every graphic again, so the routine is
                // started directly and the checks of BeginColor are repeated here.
                if (self && g && self->isActiveAndEnabled() && !self->stopped_)
                  self->StartRoutine(self->ColorRoutine(g.get()));
              });
        } else if (self->ColorRepeating && self->isActiveAndEnabled() && !self->stopped_) {
          // Without the boomerang, the colour jumps back to StartColor as the next round begins.
          self->StartRoutine(self->ColorRoutine(g.get()));
        }
      });
}

// Needs the group that OnEnable looks up only when FadeCanvasGroup is set; otherwise nothing
// happens.
void EasyUIAnimate::FadeIn() {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) return;
  // FadeOut leaves the object switched off, so it has to be switched on before it can be seen
  // fading in.
  group->gameObject()->SetActive(true);
  group->alpha(0);
  Tween::Fade(group, 1, CanvasGroupFadeTime).SetIgnoreTimeScale();
}

void EasyUIAnimate::FadeOut() {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) return;
  group->gameObject()->SetActive(true);
  // Begins from full alpha, so calling this halfway through a fade-in jumps to opaque first.
  group->alpha(1);
  Handle<engine::CanvasGroup> g = group;
  Tween::Fade(group, 0, CanvasGroupFadeTime).SetIgnoreTimeScale().OnComplete([g] {
    if (g) g->gameObject()->SetActive(false);
  });
}

// Ends the animations but leaves the object switched on. Routines are stopped as well as tweens,
// or one still waiting out its delay would start a new tween afterwards.
void EasyUIAnimate::CustomDisable() {
  stopped_ = true;
  StopAllRoutines();
  Tween::KillTarget(transform());
  if (rect) Tween::KillTarget(rect.get());
  // Tweens are killed by target, and colour and fade run on these components rather than on the
  // transform.
  for (engine::Component* c :
       {static_cast<engine::Component*>(image.get()), static_cast<engine::Component*>(text.get()),
        static_cast<engine::Component*>(rawImage.get()), static_cast<engine::Component*>(canvasGroup.get())})
    if (c) Tween::KillTarget(c);
}

}  // namespace game
