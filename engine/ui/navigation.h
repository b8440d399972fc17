// Moving through a screen's buttons without a pointer: a game controller's D-pad (or the
// keyboard's menu keys) moves a focus over the buttons a click would land on now, and its
// A button (Return) presses the focused one. The first move or press only shows the focus,
// on the screen's largest button (its main one: Play, Resume). The front end draws the
// focus as a frame round the button; a touch or a mouse press takes it away until the next
// move.
//
// While something claims the arrows for itself (a truck being driven, a key being
// rebound), navigation rests: its claimers call SuspendNavigation.
//
// ActionShortcut gives a button an action of its own (the HUD's horn on the pad's X): the
// action clicks it wherever the focus is, when a click would land on it.
#pragma once

#include <functional>

#include "engine/input/input.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Selectable;

struct UiNavigation {
  // The focused widget, or null (none yet, or it can no longer be clicked).
  static Selectable* focused();
  // The focused widget's outline in screen pixels (bottom-left, top-left, top-right,
  // bottom-right), while navigation is awake and the widget could be clicked.
  static bool FocusOutline(Vector2 corners[4]);
  // Puts the focus on a widget (null: none).
  static void Focus(Selectable* widget);
  // One claim per owner; navigation rests while any claim holds.
  static void SuspendNavigation(const void* owner, bool suspend);
  static bool suspended();
  // Hands the next key pressed (from the next frame on) to `taker`, in the input slot before
  // any Update, so no one else sees that key pressed; navigation rests until then. The pad's
  // B or Back hands it Escape. A second call replaces the first; an empty taker gives up.
  static void TakeNextKey(std::function<void(KeyCode)> taker);
};

class ActionShortcut : public Component {
 public:
  InputAction action = InputAction::kHorn;

 protected:
  void Update() override;
};

}  // namespace engine
