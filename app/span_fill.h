// Flat-coloured convex polygons filled straight into 32-bit pixels, a row at a time. SDL's
// software renderer tests every pixel of each triangle's bounding box, and a rounded panel
// or a world face comes to it as a fan of thin triangles; a polygon filled whole pays once
// a row and then only for the pixels it covers.
// A pixel is covered when its centre is inside; a centre on an edge goes to the polygon on
// its right and below it, so shapes that share an edge neither gap nor overlap.
// Pure (no SDL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;                                     // pixels from one row to the next
  int left = 0, top = 0;                             // the clip rectangle, in pixels
  int right = 0, bottom = 0;                         // (exclusive)
  float offsetX = 0, offsetY = 0;                    // added to every corner (a viewport's corner)
  int redShift = 16, greenShift = 8, blueShift = 0;  // where the 8-bit channels sit, for blending
};

struct FillPoint {
  float x = 0, y = 0;
  bool operator==(const FillPoint&) const = default;
};

// The most corners a polygon may have.
inline constexpr size_t kMaxPolygonCorners = 256;

// Writes `pixel` over a convex polygon's pixels; its corners go round it, either way.
void FillConvex(const PixelTarget& target, const FillPoint* corners, size_t count, uint32_t pixel);

// Mixes the colour over a convex polygon's pixels by its alpha, as SDL's blend mode does:
// dst = src * a + dst * (1 - a), channel by channel; the bits outside the three channels are
// kept.
void BlendConvex(const PixelTarget& target, const FillPoint* corners, size_t count, uint8_t r, uint8_t g,
                 uint8_t b, uint8_t a);

// How many of the `count` (at least 1) triangles, three corners each, form one fan from their
// first one's first corner; when together they cover one convex polygon, its corners go to
// `polygon`, otherwise it is left empty and they are to be filled one by one. Two kinds of
// convex fan are found: one from a corner of the polygon (a clipped world face) and a closed
// one round a point inside it (a rounded panel, a disc).
size_t ConvexFan(const FillPoint* triangles, size_t count, std::vector<FillPoint>& polygon);

}  // namespace app
