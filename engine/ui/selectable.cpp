/*
 * Turns pointer positions into widget values and widget values into what is drawn. A press or drag
 * on a slider or scrollbar is mapped from screen pixels to a fraction of the widget's rectangle,
 * then to a value; Set stores it, moves the visuals through Sync, and only then calls listeners,
 * which therefore see finished state. Graphics pull their tint from a Selectable each time their
 * draw colour is asked for, so no state change has to push a colour.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace engine {

namespace {
// The pointer's position along a widget's rectangle, 0..1 on each axis (unclamped).
bool PointerFraction(const Component* widget, Vector2 px, Vector2& out) {
  Canvas* canvas = nullptr;
  ui_detail::Frame f = ui_detail::FrameOf(widget->gameObject(), &canvas);
  ui_detail::Affine inv;
  // A flattened or zero-sized widget has no usable fraction; callers then leave the value as it
  // was.
  if (!f.toCanvas.Invert(inv) || f.local.width == 0 || f.local.height == 0) return false;
  float s = canvas ? canvas->scaleFactor() : 1;
  Vector2 p = inv.Apply(px * (1.0f / s));
  out = {(p.x - f.local.x) / f.local.width, (p.y - f.local.y) / f.local.height};
  return true;
}

float AlongAxis(SliderDirection d, Vector2 frac) {
  switch (d) {
    case SliderDirection::kLeftToRight:
      return frac.x;
    case SliderDirection::kRightToLeft:
      return 1 - frac.x;
    case SliderDirection::kBottomToTop:
      return frac.y;
    case SliderDirection::kTopToBottom:
      return 1 - frac.y;
  }
  return frac.x;
}

// Sets a rectangle's anchors to span [from, to] along the widget's axis and all across.
void SpanAnchors(RectTransform* r, SliderDirection d, float from, float to) {
  if (!r) return;
  bool horizontal = d == SliderDirection::kLeftToRight || d == SliderDirection::kRightToLeft;
  bool reversed = d == SliderDirection::kRightToLeft || d == SliderDirection::kTopToBottom;
  // Mirroring also swaps the ends so that from stays at or below to: 0..0.3 becomes 0.7..1.
  if (reversed) {
    float f = 1 - to;
    to = 1 - from;
    from = f;
  }
  if (horizontal)
    r->SetAnchors({from, 0}, {to, 1});
  else
    r->SetAnchors({0, from}, {1, to});
}
}  // namespace

// ---- Graphic ------------------------------------------------------------------------

Color Graphic::drawColor() const {
  Color c = color_;
  const Selectable* source = tintSource_.get();
  if (!source) {
    // Without an explicit link, a Selectable on the same object tints this graphic only if it
    // resolves to it as its target.
    if (auto* s = GetComponent<Selectable>(); s && s->targetGraphic() == this) source = s;
  }
  if (source) c = c * source->transitionTint();
  c.a *= rendererAlpha_ * ResolveCanvasGroups(gameObject()).alpha;
  return c;
}

// ---- Selectable ---------------------------------------------------------------------

bool Selectable::IsInteractable() const {
  return interactable_ && ResolveCanvasGroups(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = target_.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::targetGraphic(Graphic* g) {
  // The old graphic may have been claimed by another Selectable since, so its link is cleared only
  // while it still points here.
  if (Graphic* old = target_.get(); old && old->tintSource_ == this) old->tintSource_ = nullptr;
  target_ = g;
  if (g) g->tintSource_ = this;
}

Color Selectable::transitionTint() const {
  if (!IsInteractable()) return colors_.disabledColor;
  if (pressed_) return colors_.pressedColor;
  return colors_.normalColor;
}

// ---- Toggle -------------------------------------------------------------------------

void Toggle::isOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  Sync();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Sync();
}

void Toggle::graphic(Graphic* g) {
  graphic_ = g;
  Sync();
}

void Toggle::Sync() {
  if (Graphic* g = graphic_.get()) g->canvasRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

// ---- Slider -------------------------------------------------------------------------

void Slider::minValue(float v) {
  min_ = v;
  // Changing a limit can move the value, but silently. From 0..1 at 0, minValue(5) gives 1, and a
  // following maxValue(10) gives 5.
  Set(value_, false);
}
void Slider::maxValue(float v) {
  max_ = v;
  Set(value_, false);
}
void Slider::wholeNumbers(bool w) {
  whole_ = w;
  Set(value_, false);
}

float Slider::normalizedValue() const {
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}
void Slider::normalizedValue(float n) {
  value(Lerp(min_, max_, Clamp01(n)));
}

void Slider::Set(float v, bool notify) {
  // A slider may run backwards (min above max), while std::clamp needs its bounds in order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, since new limits move the visuals: 5 is half of 0..10 but a
  // quarter of 0..20.
  Sync();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::Sync() {
  float n = normalizedValue();
  SpanAnchors(fill_.get(), direction_, 0, n);
  SpanAnchors(handle_.get(), direction_, n, n);
}

void Slider::OnDrag(Vector2 px) {
  Vector2 frac;
  if (PointerFraction(this, px, frac)) normalizedValue(AlongAxis(direction_, frac));
}

// ---- Scrollbar ----------------------------------------------------------------------

void Scrollbar::Set(float v, bool notify) {
  v = Clamp01(v);
  bool changed = v != value_;
  value_ = v;
  Sync();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Scrollbar::Sync() {
  // The handle travels only the part it does not cover: value 0.5 with size 0.2 spans 0.4..0.6.
  float start = value_ * (1 - size_);
  SpanAnchors(handle_.get(), direction_, start, start + size_);
}

void Scrollbar::OnDrag(Vector2 px) {
  Vector2 frac;
  if (!PointerFraction(this, px, frac)) return;
  float along = AlongAxis(direction_, frac);
  // Inverts Sync with the handle centred on the pointer: at 0.7 with size 0.2, (0.7 - 0.1) / 0.8 =
  // 0.75. A full-size handle has no travel, and the case avoids dividing by zero.
  value(size_ >= 1 ? 0 : (along - size_ * 0.5f) / (1 - size_));
}

}  // namespace engine
