// Widgets that react to the pointer: buttons, toggles, sliders, scrollbars. The event system
// (event_system.h) delivers presses, drags and clicks to them in the frame's input slot;
// handlers run there, on the main thread.
#pragma once

#include "engine/object.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/signal.h"

namespace engine {

class Selectable : public Component {
 public:
  // The widget's own switch; the canvas groups above it can veto it (IsInteractable).
  bool interactable() const { return interactable_; }
  void interactable(bool v) { interactable_ = v; }
  // Interactable itself and under no canvas group that turns interaction off.
  bool IsInteractable() const;

  // The graphic tinted by the widget's state; unset: the graphic on the same object.
  Graphic* targetGraphic() const;
  void targetGraphic(Graphic* g);

  struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };
  const ColorBlock& colors() const { return colors_; }
  void colors(const ColorBlock& c) { colors_ = c; }
  // The tint of the current state (disabled, pressed, normal).
  Color transitionTint() const;

  // Held down by a pointer that pressed on it and has not been released.
  bool pressed() const { return pressed_; }

 protected:
  void OnDisable() override { pressed_ = false; }
  // Pointer hooks, called by the event system with the pointer in screen pixels, only
  // while the widget is interactable.
  virtual void OnPointerDown(Vector2 /*screenPx*/) {}
  virtual void OnDrag(Vector2 /*screenPx*/) {}
  virtual void OnPointerClick() {}

 private:
  friend class UiSystem;
  bool interactable_ = true;
  bool pressed_ = false;
  ColorBlock colors_;
  Handle<Graphic> target_;
};

class Button : public Selectable {
 public:
  // Called, in order, on each click.
  Signal<> onClick;

 protected:
  void OnPointerClick() override { onClick.Invoke(); }
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Notifies onValueChanged when the value changes.
  void isOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // The check mark: shown (renderer alpha 1) while on, hidden (0) while off.
  Graphic* graphic() const { return graphic_.get(); }
  void graphic(Graphic* g);
  Signal<bool> onValueChanged;

 protected:
  void OnPointerClick() override { isOn(!isOn_); }

 private:
  void Sync();
  bool isOn_ = true;
  Handle<Graphic> graphic_;
};

enum class SliderDirection { kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom };

class Slider : public Selectable {
 public:
  float minValue() const { return min_; }
  void minValue(float v);
  float maxValue() const { return max_; }
  void maxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void wholeNumbers(bool w);
  // Clamped to min..max (rounded with wholeNumbers); notifies onValueChanged on change.
  float value() const { return value_; }
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void normalizedValue(float n);
  SliderDirection direction() const { return direction_; }
  void direction(SliderDirection d) { direction_ = d; }
  // Optional visuals: the fill's anchors and the handle's anchors follow the value.
  void fillRect(RectTransform* r) {
    fill_ = r;
    Sync();
  }
  void handleRect(RectTransform* r) {
    handle_ = r;
    Sync();
  }
  Signal<float> onValueChanged;

 protected:
  void OnPointerDown(Vector2 px) override { OnDrag(px); }
  void OnDrag(Vector2 px) override;

 private:
  void Set(float v, bool notify);
  void Sync();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  SliderDirection direction_ = SliderDirection::kLeftToRight;
  Handle<RectTransform> fill_, handle_;
};

class Scrollbar : public Selectable {
 public:
  // 0..1 (clamped): the scroll position; notifies onValueChanged on change.
  float value() const { return value_; }
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0..1: the handle's share of the bar.
  float size() const { return size_; }
  void size(float s) {
    size_ = Clamp01(s);
    Sync();
  }
  SliderDirection direction() const { return direction_; }
  void direction(SliderDirection d) { direction_ = d; }
  void handleRect(RectTransform* r) {
    handle_ = r;
    Sync();
  }
  Signal<float> onValueChanged;

 protected:
  void OnPointerDown(Vector2 px) override { OnDrag(px); }
  void OnDrag(Vector2 px) override;

 private:
  void Set(float v, bool notify);
  void Sync();
  float value_ = 0, size_ = 0.2f;
  SliderDirection direction_ = SliderDirection::kLeftToRight;
  Handle<RectTransform> handle_;
};

}  // namespace engine
