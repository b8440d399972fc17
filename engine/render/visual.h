// What an object looks like to the front end: a simple flat-shaded shape, sized in metres
// in the object's space (scaled by its transform), with one colour. Scenes set these; the
// desktop renderer draws every active one through the main camera.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace engine {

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
};

}  // namespace engine
