/*
 * Turns UI draw items into window-space geometry. An image's sprite name picks a shape, which is
 * triangulated in a unit square, cut by the image's fill and only then mapped through the item's
 * corners, so the shape and fill code knows nothing of position or rotation. Corner 0 is the
 * origin, corner 3 gives the u axis and corner 1 the v axis; text placement uses the same frame.
 * Item coordinates have y up, and both paths flip y as their last step. Nothing is kept between
 * calls.
 */
#include "app/render_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/ui/canvas.h"

namespace app {

using engine::Color;
using engine::Image;
using engine::UiDrawItem;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kCornerRadiusUnits = 20;  // canvas units: rounded corners keep their size on any panel
constexpr int kArcSteps = 6;              // per rounded corner
constexpr int kEllipseSteps = 40;

struct Named {
  const char* name;
  SpriteShape shape;
};
constexpr Named kSprites[] = {
    {"rounded", SpriteShape::kRounded}, {"circle", SpriteShape::kCircle},     {"star", SpriteShape::kStar},
    {"arrow", SpriteShape::kArrow},     {"triangle", SpriteShape::kTriangle}, {"pill", SpriteShape::kPill},
    {"ring", SpriteShape::kRing},
};

// Shapes are built in the item's unit square: u right, v up, both 0..1.
struct Tri {
  Vector2 p[3];
};

// Joins the centre to each rim edge, the modulo closing the loop. The rim need not be convex, but
// the centre must see all of it; the star relies on that.
void Fan(Vector2 centre, const std::vector<Vector2>& rim, std::vector<Tri>& out) {
  for (size_t i = 0; i < rim.size(); ++i)
    out.push_back({{centre, rim[i], rim[(i + 1) % rim.size()]}});
}

// A radius of 0.5 touches the sides of the unit square. The result is a circle only on a square
// item and stretches with any other.
std::vector<Vector2> Ellipse(float radius) {
  std::vector<Vector2> rim;
  for (int i = 0; i < kEllipseSteps; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kEllipseSteps;
    rim.push_back({0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a)});
  }
  return rim;
}

// A rounded rectangle; rx, ry are the corner radius as fractions of width and height.
std::vector<Vector2> RoundedRim(float rx, float ry) {
  std::vector<Vector2> rim;
  const Vector2 centres[4] = {{1 - rx, 1 - ry}, {rx, 1 - ry}, {rx, ry}, {1 - rx, ry}};
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= kArcSteps; ++i) {
      // Corner 0 sweeps 0 to 90 degrees, corner 1 90 to 180, and so on. Both ends of each arc are
      // included, so the straight sides appear by themselves between one arc's last point and the
      // next arc's first.
      float a = kPi * 0.5f * (static_cast<float>(corner) + static_cast<float>(i) / kArcSteps);
      rim.push_back({centres[corner].x + rx * std::cos(a), centres[corner].y + ry * std::sin(a)});
    }
  return rim;
}

void Rectangle(float u0, float v0, float u1, float v1, std::vector<Tri>& out) {
  out.push_back({{{u0, v0}, {u1, v0}, {u1, v1}}});
  out.push_back({{{u0, v0}, {u1, v1}, {u0, v1}}});
}

void ShapeTriangles(SpriteShape shape, float widthPx, float heightPx, float pxPerUnit,
                    std::vector<Tri>& out) {
  // The floor keeps r / w and r / h finite for an item without size.
  float w = std::max(widthPx, 1e-3f), h = std::max(heightPx, 1e-3f);
  switch (shape) {
    case SpriteShape::kRectangle:
      Rectangle(0, 0, 1, 1, out);
      break;
    case SpriteShape::kRounded: {
      // The radius is capped at half the shorter side so corners never overlap. At 200 x 60 pixels
      // and 1 pixel per unit, r is 20, giving fractions of 0.1 across and 0.33 up, which look
      // round again once stretched.
      float r = std::min(0.5f * std::min(w, h), kCornerRadiusUnits * pxPerUnit);
      Fan({0.5f, 0.5f}, RoundedRim(r / w, r / h), out);
      break;
    }
    case SpriteShape::kPill: {
      float r = 0.5f * std::min(w, h);
      Fan({0.5f, 0.5f}, RoundedRim(r / w, r / h), out);
      break;
    }
    case SpriteShape::kCircle:
      Fan({0.5f, 0.5f}, Ellipse(0.5f), out);
      break;
    case SpriteShape::kRing: {
      auto outer = Ellipse(0.5f), inner = Ellipse(0.35f);
      // Two triangles bridge each step between the rims, leaving the hole empty. Both rims must
      // have the same number of points.
      for (size_t i = 0; i < outer.size(); ++i) {
        size_t j = (i + 1) % outer.size();
        out.push_back({{outer[i], outer[j], inner[j]}});
        out.push_back({{outer[i], inner[j], inner[i]}});
      }
      break;
    }
    case SpriteShape::kStar: {
      std::vector<Vector2> rim;
      for (int i = 0; i < 10; ++i) {
        // Starts at the top and moves 36 degrees a step, alternating tips and notches.
        float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5;
        float r = i % 2 == 0 ? 0.5f : 0.2f;
        rim.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
      }
      Fan({0.5f, 0.5f}, rim, out);
      break;
    }
    case SpriteShape::kArrow:  // points right; turn the element for other directions
      // The shaft stops at 0.55, where the head begins, so no area is covered twice.
      Rectangle(0, 0.35f, 0.55f, 0.65f, out);
      out.push_back({{{0.55f, 0}, {1, 0.5f}, {0.55f, 1}}});
      break;
    case SpriteShape::kTriangle:
      out.push_back({{{0, 0}, {1, 0}, {0.5f, 1}}});
      break;
  }
}

// a*u + b*v + c >= 0 keeps a point.
struct HalfPlane {
  float a, b, c;
  float At(Vector2 p) const { return a * p.x + b * p.y + c; }
};

using Poly = std::vector<Vector2>;

// Walks the edges, keeping inside points and adding one where an edge crosses the line. With
// distances 0.3 and -0.1 the crossing lies 0.75 of the way along. The divisor cannot be zero
// there, as only one end is negative. Empty input gives empty output.
Poly Clip(const Poly& in, const HalfPlane& hp) {
  Poly out;
  for (size_t i = 0; i < in.size(); ++i) {
    Vector2 p = in[i], q = in[(i + 1) % in.size()];
    float dp = hp.At(p), dq = hp.At(q);
    if (dp >= 0) out.push_back(p);
    if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
  }
  return out;
}

// The parts of the unit square a filled image shows, as groups of half-planes (each group a
// convex region); an empty list shows nothing, a list with one empty group everything.
std::vector<std::vector<HalfPlane>> FillRegions(const Image& image) {
  float f = image.fillAmount();
  if (image.type() != Image::Type::kFilled || f >= 1) return {{}};
  if (f <= 0) return {};
  int origin = image.fillOrigin();
  switch (image.fillMethod()) {
    case Image::FillMethod::kHorizontal:
      // Origin 1 fills from the right, any other value from the left: at 0.25 they keep u >= 0.75
      // and u <= 0.25.
      return {{origin == 1 ? HalfPlane{1, 0, -(1 - f)} : HalfPlane{-1, 0, f}}};
    case Image::FillMethod::kVertical:
      return {{origin == 1 ? HalfPlane{0, 1, -(1 - f)} : HalfPlane{0, -1, f}}};
    case Image::FillMethod::kRadial360: {
      // Origins: 0 bottom, 1 right, 2 top, 3 left; the sweep goes round the centre.
      static const float kStart[4] = {-kPi * 0.5f, 0, kPi * 0.5f, kPi};
      // The double modulo brings negative origins into range too: -1 becomes 3.
      float start = kStart[((origin % 4) + 4) % 4];
      float sweep = 2 * kPi * f;
      // Angles grow counter-clockwise, so a clockwise fill ends at the start angle. A clockwise
      // quarter from the top covers 0 to 90 degrees, the upper right.
      float from = image.fillClockwise() ? start - sweep : start;
      // Wedges of at most a quarter turn are convex, so each clips like a polygon.
      int pieces = static_cast<int>(std::ceil(sweep / (kPi * 0.5f)));
      // A fill of 0.6 sweeps 216 degrees and becomes three wedges of 72. They meet only at their
      // edges, so no part of the image is emitted twice.
      std::vector<std::vector<HalfPlane>> regions;
      for (int i = 0; i < pieces; ++i) {
        float a0 = from + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        float a1 = from + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
        // Left of the ray at a0 and right of the ray at a1, both from the centre (0.5, 0.5).
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // For a wedge from 0 to 90 degrees, left reduces to v >= 0.5 and right to u >= 0.5.
        HalfPlane left{-s0, c0, 0.5f * s0 - 0.5f * c0};
        HalfPlane right{s1, -c1, -0.5f * s1 + 0.5f * c1};
        regions.push_back({left, right});
      }
      return regions;
    }
  }
  return {{}};
}

}  // namespace

SpriteShape SpriteShapeOf(std::string_view name) {
  for (const Named& n : kSprites)
    if (name == n.name) return n.shape;
  return SpriteShape::kRectangle;
}

// Divides the width on screen by the rect's own width, so 300 pixels over 200 units gives 1.5,
// however the item is turned. A rect with almost no width falls back to the canvas scale, and
// without a canvas to 1.
float PixelsPerUnit(const UiDrawItem& item) {
  float widthPx = (item.corners[3] - item.corners[0]).magnitude();
  if (const auto* rt = item.graphic ? item.graphic->rectTransform() : nullptr) {
    float units = rt->rect().width;
    if (units > 1e-4f) return widthPx / units;
  }
  const engine::Canvas* canvas = item.graphic ? item.graphic->canvas() : nullptr;
  return canvas ? canvas->scaleFactor() : 1;
}

float TextBoxWidth(const UiDrawItem& item) {
  return (item.corners[3] - item.corners[0]).magnitude();
}

void BuildImage(const UiDrawItem& item, int windowHeight, std::vector<ScreenVertex>& out) {
  const auto* image = dynamic_cast<const Image*>(item.graphic);
  const auto* raw = dynamic_cast<const engine::RawImage*>(item.graphic);
  if (!image && !raw) return;
  if (item.color.a <= 0) return;
  Vector2 origin = item.corners[0];
  Vector2 across = item.corners[3] - item.corners[0];
  Vector2 up = item.corners[1] - item.corners[0];
  float widthPx = across.magnitude(), heightPx = up.magnitude();
  if (widthPx < 1e-3f || heightPx < 1e-3f) return;

  std::vector<Tri> tris;
  ShapeTriangles(image ? SpriteShapeOf(image->sprite()) : SpriteShape::kRectangle, widthPx, heightPx,
                 PixelsPerUnit(item), tris);
  // A raw image has no fill; its single empty group means everything is drawn.
  auto regions = image ? FillRegions(*image) : std::vector<std::vector<HalfPlane>>{{}};

  auto emit = [&](Vector2 p) {
    Vector2 s = origin + across * p.x + up * p.y;
    out.push_back({s.x, static_cast<float>(windowHeight) - s.y, item.color});
  };
  for (const auto& region : regions)
    for (const Tri& t : tris) {
      if (region.empty()) {
        for (Vector2 p : t.p)
          emit(p);
        continue;
      }
      Poly poly{t.p[0], t.p[1], t.p[2]};
      // A region is the overlap of its half-planes, so each cut works on the previous result.
      // Stopping below three points is enough, because the fan loop below then emits nothing.
      for (const HalfPlane& hp : region) {
        poly = Clip(poly, hp);
        if (poly.size() < 3) break;
      }
      for (size_t i = 1; i + 1 < poly.size(); ++i) {
        emit(poly[0]);
        emit(poly[i]);
        emit(poly[i + 1]);
      }
    }
}

bool PlaceText(const UiDrawItem& item, engine::TextAnchor alignment, float textWidth, float textHeight,
               int windowHeight, TexturedVertex out[4]) {
  Vector2 origin = item.corners[0];
  Vector2 across = item.corners[3] - item.corners[0];
  Vector2 up = item.corners[1] - item.corners[0];
  float w = across.magnitude(), h = up.magnitude();
  if (w < 1e-3f || h < 1e-3f) return false;
  // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2, row 1,
  // the middle right.
  int a = static_cast<int>(alignment);
  int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
  // Text wider than its box is not cut: 140 pixels centred in 100 start at -20 and stick out
  // equally on both sides.
  float x0 = column == 0 ? 0 : column == 1 ? (w - textWidth) * 0.5f : w - textWidth;
  float y0 = row == 2 ? 0 : row == 1 ? (h - textHeight) * 0.5f : h - textHeight;  // from the bottom
  // Whole pixels keep glyphs crisp when the box is not turned.
  x0 = std::round(x0);
  y0 = std::round(y0);
  // Offsets are pixels along the box's own sides, so the text turns with the box. The size check
  // above keeps these divisions finite.
  auto at = [&](float x, float y, float u, float v) {
    Vector2 s = origin + across * (x / w) + up * (y / h);
    return TexturedVertex{s.x, static_cast<float>(windowHeight) - s.y, u, v};
  };
  out[0] = at(x0, y0 + textHeight, 0, 0);
  out[1] = at(x0 + textWidth, y0 + textHeight, 1, 0);
  out[2] = at(x0 + textWidth, y0, 1, 1);
  out[3] = at(x0, y0, 0, 1);
  return true;
}

}  // namespace app
