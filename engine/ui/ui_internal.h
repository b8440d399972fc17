// Shared by the UI's source files: 2D frames of elements and the walk in draw order.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui_detail {

inline Vector2 Mul(Vector2 a, Vector2 b) {
  return {a.x * b.x, a.y * b.y};
}

// p -> (a*x + c*y + tx, b*x + d*y + ty): an element's own units to canvas units.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float det() const { return a * d - b * c; }
  // False when the frame is squashed flat (scale 0 or turned edge-on).
  bool Invert(Affine& out) const {
    float dt = det();
    if (std::fabs(dt) < 1e-9f) return false;
    float i = 1 / dt;
    out = {d * i, -b * i, -c * i, a * i, 0, 0};
    Vector2 t = out.Apply({tx, ty});
    out.tx = -t.x;
    out.ty = -t.y;
    return true;
  }
  static Affine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
};

// Where an element sits: its own rectangle (pivot at the origin) and the map to canvas units.
struct Frame {
  Affine toCanvas;
  Rect local;
};

// The scale and rotation of a Transform seen head-on in the canvas plane.
Affine LinearPart(const Transform* t);
// The frame of a child, given its parent's frame.
Frame ChildFrame(const Frame& parent, const GameObject* child);
// The frame of a root canvas's own object.
Frame CanvasFrame(const Canvas* canvas);
// The frame of any object, walking up to its root canvas (the screen when it has none, in
// which case canvas units are pixels). `canvasOut` receives the root canvas.
Frame FrameOf(const GameObject* object, Canvas** canvasOut = nullptr);

// Root canvases of the loaded scenes that are active and enabled, sorted back to front.
std::vector<Canvas*> SortedRootCanvases();

// One element of the draw-order walk.
struct WalkItem {
  GameObject* object;
  Frame frame;
  GroupState groups;
  Canvas* canvas;
};
// Visits every active object of the enabled root canvases in draw order (back to front).
template <class F>
void WalkDrawOrder(F&& visit);

void WalkTree(GameObject* go, const Frame& frame, GroupState groups, Canvas* canvas,
              const std::function<void(const WalkItem&)>& visit);

template <class F>
void WalkDrawOrder(F&& visit) {
  std::function<void(const WalkItem&)> fn = std::forward<F>(visit);
  for (Canvas* c : SortedRootCanvases())
    WalkTree(c->gameObject(), CanvasFrame(c), ResolveCanvasGroups(c->gameObject()), c, fn);
}

}  // namespace engine::ui_detail

namespace engine::ui_detail {
// Creates the event system of the current engine if it does not exist yet.
void EnsureUiSystem();
}  // namespace engine::ui_detail
