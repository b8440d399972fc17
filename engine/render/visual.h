// What an object looks like to the front end: a simple flat-shaded shape, sized in metres
// in the object's space (scaled by its transform), with one colour or a material. Scenes set
// these; the desktop renderer draws every active one through the main camera, and skips the
// ones outside its view.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace engine {

// A surface's look, shared by every visual that uses it: recolouring a truck's skin material
// recolours each part painted with it, and scrolling a water material's offset moves the
// waves on every pond that uses it. Main thread; read when the frame is drawn.
struct Material {
  enum class Pattern {
    kNone,     // plain colour
    kStripes,  // bands across the face's u direction, half colour and half patternColor
    kChecker,  // squares of colour and patternColor
  };
  Color color = Color::grey();
  Pattern pattern = Pattern::kNone;
  Color patternColor = Color::white();
  // Repeats of the pattern across a face (u, v); the pattern is drawn on boxes and quads,
  // cylinders and spheres show the plain colour.
  Vector2 mainTextureScale{1, 1};
  // Shift of the pattern in repeats (1 moves it by one whole repeat): a scroll moves it.
  Vector2 mainTextureOffset{0, 0};
  bool unlit = false;

  static std::shared_ptr<Material> Create(Color color, Pattern pattern = Pattern::kNone,
                                          Color patternColor = Color::white()) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->pattern = pattern;
    m->patternColor = patternColor;
    return m;
  }
};

class Visual : public Component {
 public:
  enum class Shape {
    kBox,       // size: width (x), height (y), length (z), centred on offset
    kCylinder,  // upright; size.x diameter, size.y height
    kSphere,    // size.x diameter
    kQuad,      // flat on the ground: size.x by size.z, a hair above y = offset.y (roads, markings)
  };
  Shape shape = Shape::kBox;
  Vector3 size = Vector3::one();
  Vector3 offset{};  // centre in the object's space
  Color color = Color::grey();
  // Drawn without shading (markings, lights).
  bool unlit = false;
  // When set, its colour, pattern and unlit flag replace `color` and `unlit` (an animator's
  // colour track then changes nothing that shows).
  std::shared_ptr<Material> material;
};

}  // namespace engine
