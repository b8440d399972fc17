// The world as the desktop window draws it: the sky, then every active visual, particle
// flake and line seen through a camera, flat-shaded by one light, as coloured triangles in
// window pixels, back to front. Things wholly outside the view are skipped before any of
// their triangles is made. Pure geometry (no SDL), so the tests can check what would be drawn.
#pragma once

#include <cstdint>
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

// A stretch of WorldFrame::triangles drawn alike: blended (translucent flakes) or opaque.
struct DrawRun {
  uint32_t first = 0, count = 0;  // in vertices
  bool blend = false;
};

// A full-width stretch of sky of one colour, in window pixels from the top (y down).
struct SkyBand {
  float top = 0, bottom = 0;
  engine::Color color;
};

struct WorldFrame {
  // The colour the window clears to: the camera's background colour, or under a sky the
  // ground's (the sky then covers all above the horizon and the ground plane is not drawn).
  engine::Color sky;
  // The sky, drawn first: its gradient as bands across the window (a level camera) or as
  // triangles (a tilted one), then the sun and the clouds as triangles. Opaque.
  std::vector<SkyBand> skyBands;
  std::vector<ScreenVertex> skyTriangles;
  std::vector<ScreenVertex> triangles;  // three vertices each, in draw order
  std::vector<DrawRun> runs;            // covering `triangles` in order
  int visuals = 0;                      // visuals that gave at least one triangle
  int culled = 0;                       // visuals, systems and lines skipped as out of view
  int particles = 0;                    // flakes drawn
  int lines = 0;                        // line renderers that gave a triangle
};

struct WorldOptions {
  // Skip what lies wholly outside the view before making its triangles (off only to
  // measure what it saves: the picture is the same).
  bool cull = true;
};

// Where the light comes from, as the direction it travels (down and slightly forward).
inline constexpr engine::Vector3 kLightDirection{0.35f, -1.0f, 0.55f};
// The plane everything stands on, drawn before any shape.
inline constexpr engine::Color kGroundColor{0.34f, 0.47f, 0.3f, 1};
// Behind the UI when no camera renders.
inline constexpr engine::Color kNoCameraColor{0, 0, 0, 1};

// Builds what `camera` sees on a `width` x `height` window: the sky (when the camera clears
// to one), the ground plane and the flat quads and lines lying on it first, then every
// front-facing triangle of the other visuals, the particle flakes and the lines above the
// ground, far to near (painter's order), each clipped at the near and far planes and a
// little outside the window's edges. Patterned materials split their faces into the
// pattern's bands. Inactive objects, disabled components and objects with hide flags give
// nothing. Reads the scene and changes nothing; main thread; `out` is overwritten.
void BuildWorld(const engine::Camera& camera, int width, int height, WorldFrame& out,
                const WorldOptions& options = {});

// Light on a face whose outward normal (unit) is `normal`: 0.45 ambient up to 1 facing the
// light fully. Pure.
float FaceLight(engine::Vector3 normal);

}  // namespace app
