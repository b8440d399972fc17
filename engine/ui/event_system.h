// The UI event system: hit-testing, pointer delivery and clicks by object path.
//
// Hit-testing goes from the top-most element down: canvases by sorting order (highest
// first), and within a canvas later siblings and deeper children first (reverse draw order).
// Only active, enabled graphics that are raycast targets and under no canvas group that
// lets rays through are hit. The top-most hit hands the event up its parents to the first
// active, enabled selectable: that widget gets it if it is interactable (a non-interactable
// one swallows it); when no selectable is found the click is blocked.
//
// In the frame's input slot (after the input module has applied the frame's touches) the
// event system presses the widget under each new touch, drags it while the touch moves and
// clicks it when the touch ends over the same widget. Scripted clicks are delivered there too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace engine {

class Graphic;
class Canvas;
class Selectable;

enum class ClickResult { kClicked, kHidden, kNotInteractable, kBlocked, kMissing };
// "clicked", "hidden", "not-interactable", "blocked", "missing" (the trace's words).
const char* ClickResultName(ClickResult r);

// One graphic to draw, in draw order (back to front).
struct UiDrawItem {
  const Graphic* graphic = nullptr;  // Image, RawImage or Text: dynamic_cast for the details
  Vector2 corners[4];                // screen pixels: bottom-left, top-left, top-right, bottom-right
  Color color;                       // Graphic::drawColor()
  int sortingOrder = 0;              // of its root canvas
};

struct EventSystem {
  // Graphics under a screen point that clicks would hit, top-most first. Main thread.
  static std::vector<Graphic*> RaycastAll(Vector2 screenPx);
  // The widget a click at this point goes to (maybe not interactable), or null.
  static Selectable* SelectableAt(Vector2 screenPx);
  // True when the first touch is over a raycast target.
  static bool IsPointerOverGameObject();

  // Judges a click on the selectable of `object` as the runner's click does, without
  // delivering it: missing (no object or no Button/Toggle on it), hidden (not active in the
  // hierarchy, widget disabled, no enabled root canvas, or a zero-size rectangle on screen),
  // not-interactable (its own switch, a canvas group, or a group that lets rays through),
  // blocked (another raycast target of a higher canvas or later in draw order covers its
  // centre), else clicked.
  // `blocker`, when given, receives what covers the centre of a blocked click.
  static ClickResult CheckClick(const GameObject* object, const GameObject** blocker = nullptr);
  // Clicks the object at `path` (see GameObject::FindIncludingInactive) in the input slot of
  // the next frame if CheckClick allows it then; records a "click" trace record either way.
  static void QueueClick(std::string path);
  // Result of the last queued click once its frame has judged it; empty while it waits
  // for that frame (or when the run ended before it came).
  static std::optional<ClickResult> lastQueuedClickResult();

  // Every drawn graphic, back to front, for a front end. Main thread; changes nothing.
  static std::vector<UiDrawItem> BuildDrawList();
};

// "Root/Child/Leaf" of an object, for traces and messages.
std::string ObjectPath(const GameObject* object);

}  // namespace engine
