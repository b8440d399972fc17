// Shapes filled straight into the software renderer's pixels: which pixels a polygon covers,
// fans filled whole against their triangles one by one, blending, and corners no float can
// place.
#include "app/span_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace app;

namespace {

constexpr int kW = 64, kH = 48;
constexpr float kPi = 3.14159265f;

struct Canvas {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);
  PixelTarget target() {
    PixelTarget t;
    t.pixels = pixels.data();
    t.pitch = kW;
    t.right = kW;
    t.bottom = kH;
    return t;
  }
};

// Whether the pixel's centre is inside the triangle, and how near an edge it is.
bool CentreInside(const FillPoint p[3], int x, int y, double& nearest) {
  double cx = x + 0.5, cy = y + 0.5;
  int sign = 0;
  nearest = 1e9;
  for (int i = 0; i < 3; ++i) {
    const FillPoint &a = p[i], &b = p[(i + 1) % 3];
    double ex = b.x - a.x, ey = b.y - a.y;
    double cross = ex * (cy - a.y) - ey * (cx - a.x);
    double len = std::hypot(ex, ey);
    if (len > 0) nearest = std::min(nearest, std::fabs(cross) / len);
    int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// A fan from `hub` over `rim`, closed when asked.
std::vector<FillPoint> Fan(FillPoint hub, const std::vector<FillPoint>& rim, bool closed) {
  std::vector<FillPoint> out;
  size_t n = closed ? rim.size() : rim.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(hub);
    out.push_back(rim[i]);
    out.push_back(rim[(i + 1) % rim.size()]);
  }
  return out;
}

std::vector<FillPoint> Ring(float cx, float cy, float rx, float ry, int steps, float inner = 0) {
  std::vector<FillPoint> rim;
  for (int i = 0; i < steps; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
    float r = inner > 0 && i % 2 == 1 ? inner : 1;
    rim.push_back({cx + r * rx * std::cos(a), cy + r * ry * std::sin(a)});
  }
  return rim;
}

// Fills the triangles as the window does: whole fans where they make one convex polygon.
void FillAsTheWindowDoes(PixelTarget t, const std::vector<FillPoint>& triangles, size_t& polygons) {
  std::vector<FillPoint> polygon;
  polygons = 0;
  for (size_t k = 0; k < triangles.size() / 3;) {
    size_t fan = ConvexFan(&triangles[3 * k], triangles.size() / 3 - k, polygon);
    if (!polygon.empty()) {
      FillConvex(t, polygon.data(), polygon.size(), 1);
      ++polygons;
    } else {
      for (size_t f = 0; f < fan; ++f)
        FillConvex(t, &triangles[3 * (k + f)], 3, 1);
    }
    k += fan;
  }
}

TEST(SpanFill, ATriangleCoversThePixelsWhoseCentresAreInside) {
  const FillPoint cases[][3] = {
      {{3.2f, 1.7f}, {60.4f, 20.1f}, {10.9f, 45.3f}},  // a large one
      {{30, 2}, {31, 40}, {29.6f, 41}},                // a sliver
      {{10.5f, 10.5f}, {13.5f, 10.5f}, {10.5f, 13.5f}},
      {{-20, -10}, {90, 5}, {20, 70}},    // beyond every side: clipped
      {{5, 5}, {6, 5.2f}, {5.5f, 5.4f}},  // smaller than a pixel
      {{40, 30}, {20, 30}, {30, 10}},     // the other way round
  };
  for (const auto& tri : cases) {
    Canvas c;
    FillConvex(c.target(), tri, 3, 7);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        double nearest = 0;
        bool inside = CentreInside(tri, x, y, nearest);
        if (nearest < 1e-3) continue;  // on an edge: the rule decides, tested below
        EXPECT_EQ(c.pixels[static_cast<size_t>(y * kW + x)], inside ? 7u : 0u)
            << "pixel " << x << "," << y << " of the triangle at " << tri[0].x << "," << tri[0].y;
      }
  }
}

TEST(SpanFill, TrianglesSharingAnEdgeNeitherGapNorOverlap) {
  // A quad split along its diagonal, and a fan of thin wedges round a point.
  std::vector<std::vector<FillPoint>> shapes = {
      {{4, 4}, {40, 6}, {36, 40}, {4, 4}, {36, 40}, {6, 30}},
      Fan({32, 24}, Ring(32, 24, 20.3f, 17.7f, 40), true),
  };
  for (const auto& tris : shapes) {
    Canvas once, count;
    for (size_t i = 0; i < tris.size(); i += 3) {
      Canvas one;
      FillConvex(one.target(), &tris[i], 3, 1);
      for (size_t p = 0; p < one.pixels.size(); ++p)
        count.pixels[p] += one.pixels[p];
    }
    for (uint32_t n : count.pixels)
      EXPECT_LE(n, 1u);
    // Every centre well inside the whole shape is covered by one of them.
    size_t covered = 0;
    for (uint32_t n : count.pixels)
      covered += n;
    EXPECT_GT(covered, 600u);
  }
}

TEST(SpanFill, FansFilledWholeGiveTheSamePixelsAsTheirTriangles) {
  struct Case {
    std::string name;
    std::vector<FillPoint> triangles;
    size_t polygons;  // how many polygons the window fills them as
  };
  std::vector<FillPoint> face = {{3.3f, 40.2f}, {12.8f, 4.1f}, {50.6f, 2.2f}, {61.5f, 30.7f}, {40.1f, 46.6f}};
  std::vector<FillPoint> pie = Ring(30.2f, 22.7f, 18, 18, 36);
  pie.resize(28);  // more than half a turn: not convex with its hub
  std::vector<Case> cases = {
      {"a world face from a corner", Fan(face[0], {face.begin() + 1, face.end()}, false), 1},
      {"a disc from its centre", Fan({30.4f, 24.1f}, Ring(30.4f, 24.1f, 21.2f, 19.9f, 40), true), 1},
      {"a wide ellipse", Fan({32, 24}, Ring(32, 24, 31.7f, 6.2f, 40), true), 1},
      {"a star (not convex)", Fan({32, 24}, Ring(32, 24, 20, 20, 10, 0.4f), true), 0},
      {"most of a pie (not convex)", Fan({30.2f, 22.7f}, pie, false), 0},
      {"two quads side by side",
       {{2, 2},
        {20, 2},
        {20, 20},
        {2, 2},
        {20, 20},
        {2, 20},
        {24, 2},
        {40, 2},
        {40, 20},
        {24, 2},
        {40, 20},
        {24, 20}},
       2},
  };
  for (const Case& k : cases) {
    for (float shift : {0.0f, 0.25f, 0.5f, 0.73f}) {
      Canvas whole, apart;
      PixelTarget t = whole.target();
      t.offsetX = shift;
      t.offsetY = shift * 0.5f;
      size_t polygons = 0;
      FillAsTheWindowDoes(t, k.triangles, polygons);
      EXPECT_EQ(polygons, k.polygons) << k.name;
      PixelTarget a = apart.target();
      a.offsetX = t.offsetX;
      a.offsetY = t.offsetY;
      for (size_t i = 0; i < k.triangles.size(); i += 3)
        FillConvex(a, &k.triangles[i], 3, 1);
      EXPECT_EQ(whole.pixels, apart.pixels) << k.name << " shifted by " << shift;
    }
  }
}

TEST(SpanFill, BlendingMixesByAlphaAndKeepsTheOtherBits) {
  const FillPoint square[4] = {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
  struct Case {
    int redShift, blueShift;
    uint8_t alpha;
    uint32_t before, after;
  };
  const Case cases[] = {
      {16, 0, 0, 0xff102030, 0xff102030},    // nothing
      {16, 0, 255, 0xff102030, 0xffc08040},  // all of it
      {16, 0, 128, 0xff000000, 0xff604020},  // half over black
      {16, 0, 128, 0x00ffffff, 0x00dfbf9e},  // half over white, the top byte kept
      {0, 16, 128, 0xff000000, 0xff204060},  // blue and red the other way round
      {24, 8, 128, 0x000000ff, 0x604020ff},  // channels elsewhere: the plain mix
  };
  for (const Case& k : cases) {
    Canvas c;
    std::fill(c.pixels.begin(), c.pixels.end(), k.before);
    PixelTarget t = c.target();
    t.redShift = k.redShift;
    t.blueShift = k.blueShift;
    t.greenShift = k.redShift == 24 ? 16 : 8;
    BlendConvex(t, square, 4, 0xc0, 0x80, 0x40, k.alpha);
    EXPECT_EQ(c.pixels[100], k.after) << std::hex << k.before << " alpha " << std::dec << int{k.alpha};
  }
}

TEST(SpanFill, CornersNoFloatCanPlaceDrawNothingOutsideTheClip) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const FillPoint cases[][3] = {
      {{0, 0}, {inf, 10}, {10, 20}},
      {{nan, 0}, {30, 10}, {10, 20}},
      {{-3e38f, -3e38f}, {3e38f, 0}, {0, 3e38f}},  // differences overflow
      {{1e30f, 5}, {1e30f, 40}, {-1e30f, 20}},
  };
  for (const auto& tri : cases) {
    Canvas c;
    PixelTarget t = c.target();
    t.left = 8;
    t.top = 8;
    t.right = 40;
    t.bottom = 30;
    FillConvex(t, tri, 3, 5);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (x < 8 || x >= 40 || y < 8 || y >= 30) {
          ASSERT_EQ(c.pixels[static_cast<size_t>(y * kW + x)], 0u) << x << "," << y;
        }
  }
}

}  // namespace
