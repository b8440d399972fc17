// The UI's placement model: canvases, rectangles anchored in their parents, canvas groups.
//
// Canvas units: a root canvas spans its reference resolution (1920x1080) scaled to the
// screen, origin at its bottom-left corner, y up. Screen pixels have the same origin and
// direction (front ends whose windows count y downwards flip it when they feed input).
// A RectTransform places its object inside the parent's rectangle by anchors, anchored
// position, size delta and pivot; the object's Transform adds local scale and rotation
// about the pivot (its local position is not used under a canvas). Objects under a canvas
// without a RectTransform take their parent's rectangle, offset by their local position.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // Edges included.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// The root of a UI tree. Canvases draw and hit-test by sorting order (higher on top); equal
// orders keep hierarchy order, the active scene before the long-lived objects. A canvas
// under another canvas is part of its parent's tree.
class Canvas : public Component {
 public:
  enum class ScaleMode { kConstantPixelSize, kScaleWithScreenSize };

  // Canvas units per screen follow the reference resolution, matching width (0), height (1)
  // or in between (0.5, the default) on the logarithmic scale a phone engine uses.
  Vector2 referenceResolution() const { return referenceResolution_; }
  void referenceResolution(Vector2 r) { referenceResolution_ = r; }
  float matchWidthOrHeight() const { return match_; }
  void matchWidthOrHeight(float m) { match_ = Clamp01(m); }
  ScaleMode scaleMode() const { return scaleMode_; }
  void scaleMode(ScaleMode m) { scaleMode_ = m; }
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int order) { sortingOrder_ = order; }

  // Screen pixels per canvas unit, from the current Screen size; read any time.
  float scaleFactor() const;
  // The canvas size in canvas units.
  Vector2 size() const;
  Vector2 ScreenToCanvas(Vector2 px) const { return px * (1.0f / scaleFactor()); }
  Vector2 CanvasToScreen(Vector2 units) const { return units * scaleFactor(); }

  // The root canvas of the tree `object` is in, or null.
  static Canvas* RootOf(const GameObject* object);

 protected:
  void Awake() override;

 private:
  Vector2 referenceResolution_{1920, 1080};
  float match_ = 0.5f;
  ScaleMode scaleMode_ = ScaleMode::kScaleWithScreenSize;
  int sortingOrder_ = 0;
};

// Scale factor of a scale-with-screen canvas for a screen size; pure.
float CanvasScaleFactor(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

class RectTransform : public Component {
 public:
  // Fractions of the parent's rectangle; (0.5, 0.5) both: a fixed-size element at the
  // parent's centre (the default); (0, 0) and (1, 1): stretched over the parent.
  Vector2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vector2 v) { anchorMax_ = v; }
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  // The pivot's offset from the anchor reference point, in canvas units.
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void anchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  // Size minus the anchors' span (the size itself for unstretched anchors); default 100x100.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void sizeDelta(Vector2 v) { sizeDelta_ = v; }
  // Fractions of the element's own rectangle: the point it is placed, scaled and turned by.
  Vector2 pivot() const { return pivot_; }
  void pivot(Vector2 v) { pivot_ = v; }

  // The element's rectangle in its own units, the pivot at (0, 0), before scale and rotation.
  Rect rect() const;
  // The bounds of the element's (scaled, turned) rectangle in canvas units / screen pixels.
  Rect CanvasRect() const;
  Rect ScreenRect() const;
  // The four corners in canvas units: bottom-left, top-left, top-right, bottom-right.
  void GetCanvasCorners(Vector2 out[4]) const;
  bool ContainsScreenPoint(Vector2 px) const;

  // The pivot in canvas units; setting it moves the element by changing its anchored position.
  Vector2 position() const;
  void position(Vector2 canvasPoint);
  // The pivot relative to the parent's pivot, in the parent's (unscaled) units.
  Vector2 localPosition() const;
  void localPosition(Vector2 p);

  Canvas* canvas() const { return Canvas::RootOf(gameObject()); }

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
};

// Fades and gates everything under its object. Nested groups multiply their alphas; a group
// that ignores parent groups starts the product afresh.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void alpha(float a) { alpha_ = Clamp01(a); }
  // Off: no selectable below reacts to clicks.
  bool interactable() const { return interactable_; }
  void interactable(bool v) { interactable_ = v; }
  // Off: graphics below let clicks through to what lies under them.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// What the canvas groups above (and on) an object allow; enabled groups only.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState ResolveCanvasGroups(const GameObject* object);

}  // namespace engine
