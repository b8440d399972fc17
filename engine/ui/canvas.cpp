/*
 * Places UI objects by composing 2D affine frames from the topmost canvas down to the object. A
 * frame pairs a map to canvas units with a local rectangle whose origin is the object's pivot.
 * Rect queries, hit tests and position setters build these frames on demand from the transforms,
 * so nothing is cached and no update has to run first. A full traversal instead hands each
 * parent's frame and group state down to its children. Canvas units become screen pixels through
 * the canvas's scale factor alone, because both spaces share their origin.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/ui/ui_internal.h"

namespace engine {

using ui_detail::Affine;
using ui_detail::Frame;
using ui_detail::Mul;

namespace {
Vector2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Ignores whether the canvas is enabled, so a disabled one still defines the frames below it.
Canvas* CanvasOn(const GameObject* go) {
  Canvas* c = go->GetComponent<Canvas>();
  return c;
}

struct Placement {
  Vector2 pivotPoint;  // in the parent's units, relative to the parent's pivot
  Vector2 size;
  Vector2 anchorReference;  // pivotPoint without the anchored position
};

// Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
// them. With a parent 200 wide starting at x = -100, anchors 0 and 1, pivot 0.5 and sizeDelta -20,
// the span is 200, the reference x is 0 and the width is 180.
Placement Place(const Rect& parentLocal, const RectTransform* rt) {
  Vector2 aMin = parentLocal.min() + Mul(parentLocal.size(), rt->anchorMin());
  Vector2 aMax = parentLocal.min() + Mul(parentLocal.size(), rt->anchorMax());
  Vector2 span = aMax - aMin;
  Vector2 ref = aMin + Mul(span, rt->pivot());
  return {ref + rt->anchoredPosition(), span + rt->sizeDelta(), ref};
}

// The frame of the parent an object is placed in, and whether the object is a root canvas.
Frame ParentFrameOf(const GameObject* go, bool& isRootCanvas, Canvas** canvasOut) {
  isRootCanvas = false;
  Canvas* root = Canvas::RootOf(go);
  if (canvasOut) *canvasOut = root;
  // A root canvas gets its own frame here, not a parent's; callers must check isRootCanvas before
  // placing anything in it.
  if (root && root->gameObject() == go) {
    isRootCanvas = true;
    return ui_detail::CanvasFrame(root);
  }
  const Transform* parent = go->transform()->parent();
  if (!parent) {
    Vector2 s = ScreenSize();
    return {Affine{}, {0, 0, s.x, s.y}};
  }
  return ui_detail::FrameOf(parent->gameObject());
}
}  // namespace

// Blends the two ratios as logarithms, so doubling one axis and halving the other cancel out at
// match 0.5. Screen 1600x600 against reference 800x600 gives logs 1 and 0, hence about 1.41 at
// match 0.5. A zero or negative dimension yields 1, which keeps the division in Canvas::size
// valid.
float CanvasScaleFactor(Vector2 screen, Vector2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  return std::exp2(Lerp(logW, logH, match));
}

float Canvas::scaleFactor() const {
  if (scaleMode_ == ScaleMode::kConstantPixelSize) return 1;
  return CanvasScaleFactor(ScreenSize(), referenceResolution_, match_);
}

Vector2 Canvas::size() const {
  return ScreenSize() * (1.0f / scaleFactor());
}

Canvas* Canvas::RootOf(const GameObject* object) {
  Canvas* found = nullptr;
  // Climbs all the way up and keeps overwriting the result, so the topmost canvas wins over nested
  // ones. Null in gives null out.
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = CanvasOn(t->gameObject())) found = c;
  return found;
}

void Canvas::Awake() {
  ui_detail::EnsureUiSystem();
}

// ---- RectTransform ------------------------------------------------------------------

Rect RectTransform::rect() const {
  return ui_detail::FrameOf(gameObject()).local;
}

void RectTransform::GetCanvasCorners(Vector2 out[4]) const {
  Frame f = ui_detail::FrameOf(gameObject());
  const Rect& r = f.local;
  out[0] = f.toCanvas.Apply({r.x, r.y});
  out[1] = f.toCanvas.Apply({r.x, r.y + r.height});
  out[2] = f.toCanvas.Apply({r.x + r.width, r.y + r.height});
  out[3] = f.toCanvas.Apply({r.x + r.width, r.y});
}

// The axis-aligned bounds of the four corners, so a rotated element reports more than its own
// area: a 10x10 square turned 45 degrees gives about 14.1x14.1.
Rect RectTransform::CanvasRect() const {
  Vector2 c[4];
  GetCanvasCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::ScreenRect() const {
  Rect r = CanvasRect();
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool RectTransform::ContainsScreenPoint(Vector2 px) const {
  Canvas* c = nullptr;
  Frame f = ui_detail::FrameOf(gameObject(), &c);
  Affine inv;
  // A zero scale flattens the element and leaves no inverse, so it contains no point.
  if (!f.toCanvas.Invert(inv)) return false;
  float s = c ? c->scaleFactor() : 1;
  // The point is taken back into local space, which makes the test follow the rotated rectangle
  // instead of its bounds.
  return f.local.Contains(inv.Apply(px * (1.0f / s)));
}

Vector2 RectTransform::position() const {
  return ui_detail::FrameOf(gameObject()).toCanvas.Apply({0, 0});
}

void RectTransform::position(Vector2 p) {
  bool isRoot;
  Frame parent = ParentFrameOf(gameObject(), isRoot, nullptr);
  if (isRoot) return;  // a root canvas covers the screen; it does not move
  Affine inv;
  if (!parent.toCanvas.Invert(inv)) return;
  localPosition(inv.Apply(p));
}

Vector2 RectTransform::localPosition() const {
  bool isRoot;
  Frame parent = ParentFrameOf(gameObject(), isRoot, nullptr);
  if (isRoot) return {};
  return Place(parent.local, this).pivotPoint;
}

void RectTransform::localPosition(Vector2 p) {
  bool isRoot;
  Frame parent = ParentFrameOf(gameObject(), isRoot, nullptr);
  if (isRoot) return;
  // Inverts Place: pivotPoint is anchorReference plus the anchored position, so subtracting the
  // reference leaves the anchored position that puts the pivot at p. Anchors and size stay
  // unchanged.
  anchoredPosition_ = p - Place(parent.local, this).anchorReference;
}

// ---- CanvasGroup --------------------------------------------------------------------

GroupState ResolveCanvasGroups(const GameObject* object) {
  // Starts from the default state, which is also the result for a null object. Alphas multiply up
  // the chain, so 0.5 inside 0.5 gives 0.25, while a single false flag is enough to turn the
  // combined flag off.
  GroupState s;
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= g->alpha();
      s.interactable = s.interactable && g->interactable();
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
      if (g->ignoreParentGroups()) stop = true;
    }
    if (stop) break;
  }
  return s;
}

// ---- frames and the walk ------------------------------------------------------------

namespace ui_detail {

// Rotates the scaled x and y axes in 3D and drops their z, so a tilt out of the plane shows as
// foreshortening. A 90 degree turn about z with scale (2, 1) gives axes (0, 2) and (-1, 0).
Affine LinearPart(const Transform* t) {
  Quaternion q = t->localRotation();
  Vector3 s = t->localScale();
  Vector3 x = q * Vector3{s.x, 0, 0};
  Vector3 y = q * Vector3{0, s.y, 0};
  return {x.x, x.y, y.x, y.y, 0, 0};
}

Frame ChildFrame(const Frame& parent, const GameObject* child) {
  Frame f;
  Vector2 pivotPoint;
  if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
    Placement p = Place(parent.local, rt);
    pivotPoint = p.pivotPoint;
    // Offsetting by the pivot puts it at local (0, 0), the point that rotation and scale turn
    // about. Size 100x40 with pivot (0.5, 0) gives x -50, y 0.
    f.local = {-p.size.x * rt->pivot().x, -p.size.y * rt->pivot().y, p.size.x, p.size.y};
  } else {
    Vector3 lp = child->transform()->localPosition();
    pivotPoint = {lp.x, lp.y};
    // An object without a RectTransform passes on its parent's rectangle, so anchored children
    // below it still have an area to resolve against.
    f.local = parent.local;
  }
  // Applied right to left: scale and rotate about the pivot, move to the pivot point, then map
  // through the parent. Another order would make the object's own scale affect its offset.
  f.toCanvas = parent.toCanvas * Affine::Translate(pivotPoint) * LinearPart(child->transform());
  return f;
}

Frame CanvasFrame(const Canvas* canvas) {
  Vector2 s = canvas->size();
  // The canvas pivot is its centre, and the translation puts the rectangle's minimum corner at
  // canvas (0, 0). The canvas object's own transform plays no part.
  return {Affine::Translate(s * 0.5f), {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y}};
}

// The object must not be null. Cost grows with its depth, since the whole chain is rebuilt on each
// call.
Frame FrameOf(const GameObject* object, Canvas** canvasOut) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = object->transform(); t; t = t->parent())
    chain.push_back(t->gameObject());
  std::reverse(chain.begin(), chain.end());
  size_t start = 0;
  Frame f;
  Canvas* root = nullptr;
  for (size_t i = 0; i < chain.size(); ++i)
    if (Canvas* c = CanvasOn(chain[i])) {
      root = c;
      // The canvas already has its frame, so composition begins with the object below it. Stopping
      // at the first match from the top leaves nested canvases to be placed as ordinary children.
      start = i + 1;
      break;
    }
  if (root) {
    f = CanvasFrame(root);
  } else {
    Vector2 s = ScreenSize();
    f = {Affine{}, {0, 0, s.x, s.y}};
  }
  for (size_t i = start; i < chain.size(); ++i)
    f = ChildFrame(f, chain[i]);
  if (canvasOut) *canvasOut = root;
  return f;
}

namespace {
void CollectCanvases(GameObject* go, std::vector<Canvas*>& out) {
  if (!go->activeInHierarchy()) return;
  if (Canvas* c = CanvasOn(go)) {
    if (c->enabled()) out.push_back(c);
    // Stops at the first canvas even when it is disabled, so nothing beneath a disabled root is
    // collected.
    return;
  }
  for (Transform* t : go->transform()->children())
    CollectCanvases(t->gameObject(), out);
}
}  // namespace

std::vector<Canvas*> SortedRootCanvases() {
  std::vector<Canvas*> out;
  for (Scene* s : Engine::Current()->loadedScenes())
    for (GameObject* root : s->rootObjects())
      CollectCanvases(root, out);
  // Ascending by sorting order; the stable sort keeps scene and hierarchy order among equal
  // values.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return out;
}

// Visits a parent before its children, in sibling order. The frame and groups passed in must
// already include those of go itself, and go is visited without an active check.
void WalkTree(GameObject* go, const Frame& frame, GroupState groups, Canvas* canvas,
              const std::function<void(const WalkItem&)>& visit) {
  visit({go, frame, groups, canvas});
  for (Transform* t : go->transform()->children()) {
    GameObject* child = t->gameObject();
    // Skipping here drops the whole subtree. activeSelf is enough below the start, because the
    // walk never descends through an inactive object.
    if (!child->activeSelf() || child->destroyed()) continue;
    GroupState g = groups;
    for (CanvasGroup* cg : child->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      if (cg->ignoreParentGroups()) g = {};
      g.alpha *= cg->alpha();
      g.interactable = g.interactable && cg->interactable();
      g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts();
    }
    WalkTree(child, ChildFrame(frame, child), g, canvas, visit);
  }
}

}  // namespace ui_detail
}  // namespace engine
