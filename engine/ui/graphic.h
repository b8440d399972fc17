// What the UI draws: images, raw images and texts. Art is generated (coloured shapes and
// labels), so a sprite or texture is a name the front end turns into a shape or a picture.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color.h"

namespace engine {

class Selectable;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void alpha(float a) { color_.a = a; }
  // Whether clicks stop at this graphic (default on). Graphics that are not raycast
  // targets let clicks through to what lies under them.
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool v) { raycastTarget_ = v; }

  // An alpha multiplier of its own, apart from the colour (cross-fades animate it).
  float canvasRendererAlpha() const { return rendererAlpha_; }
  void canvasRendererAlpha(float a) { rendererAlpha_ = a; }
  // Fades the renderer alpha to `alpha` in `duration` seconds (real time when
  // ignoreTimeScale); a new cross-fade replaces a running one.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // The colour the front end draws: colour x the selectable transition tint x the renderer
  // alpha x the canvas groups' alpha.
  Color drawColor() const;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  Canvas* canvas() const { return Canvas::RootOf(gameObject()); }

 private:
  friend class Selectable;
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  float rendererAlpha_ = 1;
  Handle<Selectable> tintSource_;
};

class Image : public Graphic {
 public:
  enum class Type { kSimple, kFilled };
  enum class FillMethod { kHorizontal, kVertical, kRadial360 };

  const std::string& sprite() const { return sprite_; }
  void sprite(std::string name) { sprite_ = std::move(name); }
  // Only a filled image shows part of itself.
  Type type() const { return type_; }
  void type(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(FillMethod m) { fillMethod_ = m; }
  // 0..1 (clamped): the shown part; from the left / bottom / top going clockwise.
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float f) { fillAmount_ = Clamp01(f); }
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void fillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void fillClockwise(bool c) { fillClockwise_ = c; }

 private:
  std::string sprite_;
  Type type_ = Type::kSimple;
  FillMethod fillMethod_ = FillMethod::kHorizontal;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

class RawImage : public Graphic {
 public:
  const std::string& texture() const { return texture_; }
  void texture(std::string name) { texture_ = std::move(name); }

 private:
  std::string texture_;
};

enum class TextAnchor {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void text(std::string t) { text_ = std::move(t); }
  // In canvas units.
  int fontSize() const { return fontSize_; }
  void fontSize(int size) { fontSize_ = size; }
  TextAnchor alignment() const { return alignment_; }
  void alignment(TextAnchor a) { alignment_ = a; }

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::kUpperLeft;
};

}  // namespace engine
