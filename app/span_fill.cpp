#include "app/span_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// The first pixel whose centre is at or beyond `edge`: pixel i's centre is i + 0.5.
int FirstCentreAtOrAfter(float edge) {
  return static_cast<int>(std::ceil(edge - 0.5f));
}

// Calls span(row, first, end) for every row of pixels the polygon covers, clipped; `first` to
// `end` (exclusive) are the covered pixels of that row.
template <class Span>
void ForEachSpan(const PixelTarget& t, const FillPoint* in, size_t count, Span&& span) {
  if (count < 3 || count > kMaxPolygonCorners) return;
  // Left uninitialised: most polygons have a handful of corners.
  float px[kMaxPolygonCorners], py[kMaxPolygonCorners];
  const int n = static_cast<int>(count);
  int top = 0, bottom = 0;
  for (int i = 0; i < n; ++i) {
    float x = in[i].x + t.offsetX, y = in[i].y + t.offsetY;
    // A corner at infinity or NaN covers nothing sensible; the whole polygon is dropped.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    px[i] = x;
    py[i] = y;
    if (y < py[top]) top = i;
    if (y > py[bottom]) bottom = i;
  }
  // Clamped to the clip first, so a far-off corner cannot overflow the row numbers.
  const float above = static_cast<float>(t.top) - 1, below = static_cast<float>(t.bottom) + 1;
  int firstRow = std::max(FirstCentreAtOrAfter(std::clamp(py[top], above, below)), t.top);
  int endRow = std::min(FirstCentreAtOrAfter(std::clamp(py[bottom], above, below)), t.bottom);
  if (firstRow >= endRow) return;
  // Two chains of edges from the top corner down to the bottom one, one each way round; each
  // is at the edge that spans the current row.
  struct Chain {
    int from, to, step;
    float slope = 0;
  };
  Chain chains[2] = {{top, top, 1}, {top, top, n - 1}};
  const float clipLeft = static_cast<float>(t.left) - 1, clipRight = static_cast<float>(t.right) + 1;
  for (int row = firstRow; row < endRow; ++row) {
    const float y = static_cast<float>(row) + 0.5f;
    float x[2];
    for (Chain& c : chains) {
      // The bottom corner is below every row drawn, so each chain stops at or before it.
      while (py[c.to] <= y && c.to != bottom) {
        c.from = c.to;
        c.to = (c.to + c.step) % n;
        float dy = py[c.to] - py[c.from];
        c.slope = dy > 0 ? (px[c.to] - px[c.from]) / dy : 0;
      }
      x[&c - chains] = px[c.from] + (y - py[c.from]) * c.slope;
    }
    float l = std::clamp(std::min(x[0], x[1]), clipLeft, clipRight);
    float r = std::clamp(std::max(x[0], x[1]), clipLeft, clipRight);
    if (!(l <= r)) continue;  // a NaN from corners too far apart for a float's range
    int first = std::max(FirstCentreAtOrAfter(l), t.left);
    int end = std::min(FirstCentreAtOrAfter(r), t.right);
    if (first < end) span(t.pixels + static_cast<std::ptrdiff_t>(row) * t.pitch, first, end);
  }
}

// Most of a frame's pixels are written here: four at a store once the row is aligned.
void FillRow(uint32_t* p, int n, uint32_t pixel) {
  for (; n > 0 && (reinterpret_cast<std::uintptr_t>(p) & 15) != 0; --n)
    *p++ = pixel;
  using Four = uint32_t __attribute__((vector_size(16)));
  const Four four = {pixel, pixel, pixel, pixel};
  for (; n >= 4; n -= 4, p += 4)
    std::memcpy(p, &four, sizeof four);
  for (; n > 0; --n)
    *p++ = pixel;
}

float Cross(const FillPoint& o, const FillPoint& a, const FillPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Turning one way at every corner and going down and up once: convex, and round only once.
bool IsConvex(const std::vector<FillPoint>& p) {
  const size_t n = p.size();
  if (n < 3) return false;
  int turn = 0, flips = 0, firstDy = 0, lastDy = 0;
  for (size_t i = 0; i < n; ++i) {
    const FillPoint& a = p[i];
    const FillPoint& b = p[(i + 1) % n];
    const FillPoint& c = p[(i + 2) % n];
    float cross = Cross(a, b, c);
    int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (sign != 0) {
      if (turn != 0 && sign != turn) return false;
      turn = sign;
    }
    int dy = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
    if (dy != 0) {
      if (lastDy != 0 && dy != lastDy) ++flips;
      if (firstDy == 0) firstDy = dy;
      lastDy = dy;
    }
  }
  // And between the last edge that moves up or down and the first.
  if (firstDy != 0 && firstDy != lastDy) ++flips;
  return turn != 0 && flips <= 2;
}

// Whether `inside` is within the convex polygon `p` (on its edge counts).
bool Contains(const std::vector<FillPoint>& p, const FillPoint& inside) {
  int turn = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    float cross = Cross(p[i], p[(i + 1) % p.size()], inside);
    int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (turn != 0 && sign != turn) return false;
    turn = sign;
  }
  return true;
}

}  // namespace

void FillConvex(const PixelTarget& target, const FillPoint* corners, size_t count, uint32_t pixel) {
  ForEachSpan(target, corners, count,
              [pixel](uint32_t* row, int first, int end) { FillRow(row + first, end - first, pixel); });
}

void BlendConvex(const PixelTarget& target, const FillPoint* corners, size_t count, uint8_t r, uint8_t g,
                 uint8_t b, uint8_t a) {
  if (a == 0) return;
  const uint32_t channels = 0xffu << target.redShift | 0xffu << target.greenShift | 0xffu << target.blueShift;
  const uint32_t pixel = static_cast<uint32_t>(r) << target.redShift |
                         static_cast<uint32_t>(g) << target.greenShift |
                         static_cast<uint32_t>(b) << target.blueShift;
  if (a == 255) {
    ForEachSpan(target, corners, count, [pixel, channels](uint32_t* row, int first, int end) {
      for (int x = first; x < end; ++x)
        row[x] = (row[x] & ~channels) | pixel;
    });
    return;
  }
  // 0..256, so that a full share keeps the colour exactly.
  const uint32_t share = a + (a >> 7u), keep = 256u - share;
  const bool outerPair = target.greenShift == 8 && ((target.redShift == 16 && target.blueShift == 0) ||
                                                    (target.redShift == 0 && target.blueShift == 16));
  if (outerPair) {
    // Red and blue, a byte apart either way round, mix in one multiply; green in another.
    const uint32_t srcOuter = (pixel & 0xff00ffu) * share, srcGreen = (pixel & 0xff00u) * share;
    ForEachSpan(target, corners, count, [=](uint32_t* row, int first, int end) {
      for (int x = first; x < end; ++x) {
        uint32_t d = row[x];
        uint32_t outer = ((srcOuter + (d & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
        uint32_t green = ((srcGreen + (d & 0xff00u) * keep) >> 8) & 0xff00u;
        row[x] = (d & ~channels) | outer | green;
      }
    });
    return;
  }
  const int rs = target.redShift, gs = target.greenShift, bs = target.blueShift;
  auto mix = [share, keep](uint32_t dst, uint32_t src) { return (src * share + dst * keep) >> 8; };
  ForEachSpan(target, corners, count, [&](uint32_t* row, int first, int end) {
    for (int x = first; x < end; ++x) {
      uint32_t d = row[x];
      row[x] = (d & ~channels) | mix((d >> rs) & 0xff, r) << rs | mix((d >> gs) & 0xff, g) << gs |
               mix((d >> bs) & 0xff, b) << bs;
    }
  });
}

size_t ConvexFan(const FillPoint* t, size_t count, std::vector<FillPoint>& polygon) {
  polygon.assign(t, t + 3);
  // Triangle k of a fan is (hub, rim k, rim k + 1).
  size_t fan = 1;
  while (fan < count && fan + 2 < kMaxPolygonCorners && t[3 * fan] == t[0] &&
         t[3 * fan + 1] == t[3 * fan - 1])
    ++fan;
  if (fan == 1) return 1;
  for (size_t k = 1; k < fan; ++k)
    polygon.push_back(t[3 * k + 2]);
  if (IsConvex(polygon)) return fan;
  // A closed fan round a point inside covers just its rim.
  if (polygon.back() == polygon[1]) {
    polygon.erase(polygon.begin());
    polygon.pop_back();
    if (IsConvex(polygon) && Contains(polygon, t[0])) return fan;
  }
  polygon.clear();
  return fan;
}

}  // namespace app
