// The world as the desktop window draws it: every active visual seen through a camera,
// flat-shaded by one light, as coloured triangles in window pixels, back to front.
// Pure geometry (no SDL), so the tests can check what would be drawn.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/render/camera.h"
#include "engine/ui/color.h"

namespace app {

// A corner of a triangle on the window: pixels from the top-left corner, y down (as the
// window system counts), with its colour.
struct ScreenVertex {
  float x = 0, y = 0;
  engine::Color color;
};

struct WorldFrame {
  engine::Color sky;                    // the camera's background colour
  std::vector<ScreenVertex> triangles;  // three vertices each, in draw order
  int visuals = 0;                      // visuals that gave at least one triangle
};

// Where the light comes from, as the direction it travels (down and slightly forward).
inline constexpr engine::Vector3 kLightDirection{0.35f, -1.0f, 0.55f};
// The plane everything stands on, drawn before any shape.
inline constexpr engine::Color kGroundColor{0.34f, 0.47f, 0.3f, 1};
// Behind the UI when no camera renders.
inline constexpr engine::Color kNoCameraColor{0, 0, 0, 1};

// Builds what `camera` sees on a `width` x `height` window: the ground plane and the flat
// quads lying on it first, then every front-facing triangle of the other visuals, far to
// near (painter's order), each clipped at the near and far planes and a little outside the
// window's edges. Inactive objects, disabled visuals and objects with hide flags give
// nothing. Reads the scene and changes nothing; main thread; `out` is overwritten.
void BuildWorld(const engine::Camera& camera, int width, int height, WorldFrame& out);

// Light on a face whose outward normal (unit) is `normal`: 0.45 ambient up to 1 facing the
// light fully. Pure.
float FaceLight(engine::Vector3 normal);

}  // namespace app
