#include "app/render_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/sky.h"
#include "engine/render/visual.h"
#include "engine/scene.h"

namespace app {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

using Triangle = std::array<Vector3, 3>;

constexpr float kQuadLift = 0.02f;       // "a hair above": keeps markings off the ground plane
constexpr float kGroundLayerTop = 0.1f;  // flat quads this low lie on the ground
constexpr float kGuardBand = 1.25f;      // clip a little outside the window so edges never show
constexpr int kCylinderSides = 16;
constexpr int kSphereRings = 8, kSphereSegments = 12;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kAmbient = 0.45f;

// Makes a triangle of a shape centred on the origin wind so that cross(b - a, c - a)
// points away from the centre; culling and lighting rely on it.
Triangle Outward(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, a + b + c) < 0) std::swap(b, c);
  return {a, b, c};
}

void AddQuad(std::vector<Triangle>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  out.push_back(Outward(a, b, c));
  out.push_back(Outward(a, c, d));
}

// Unit meshes (a 1 m cube, a 1 m cylinder and sphere, centred on the origin); the shapes'
// sizes scale them.
std::vector<Triangle> MakeBox() {
  std::vector<Triangle> t;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-0.5f, 0.5f}) {
      Vector3 corner[4];
      const float u[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, v[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
      for (int i = 0; i < 4; ++i) {
        float p[3];
        p[axis] = side;
        p[(axis + 1) % 3] = u[i];
        p[(axis + 2) % 3] = v[i];
        corner[i] = {p[0], p[1], p[2]};
      }
      AddQuad(t, corner[0], corner[1], corner[2], corner[3]);
    }
  return t;
}

std::vector<Triangle> MakeCylinder() {
  std::vector<Triangle> t;
  Vector3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
  for (int i = 0; i < kCylinderSides; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kCylinderSides;
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kCylinderSides;
    Vector3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    Vector3 p0t = p0 + top, p1t = p1 + top, p0b = p0 + bottom, p1b = p1 + bottom;
    AddQuad(t, p0b, p1b, p1t, p0t);
    t.push_back(Outward(top, p0t, p1t));
    t.push_back(Outward(bottom, p0b, p1b));
  }
  return t;
}

std::vector<Triangle> MakeSphere() {
  std::vector<Triangle> t;
  auto at = [](int ring, int seg) {
    float theta = kPi * static_cast<float>(ring) / kSphereRings;  // from the top
    float phi = 2 * kPi * static_cast<float>(seg) / kSphereSegments;
    return Vector3{0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                   0.5f * std::sin(theta) * std::sin(phi)};
  };
  for (int r = 0; r < kSphereRings; ++r)
    for (int s = 0; s < kSphereSegments; ++s) {
      Vector3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      if (r == 0)
        t.push_back(Outward(a, c, d));
      else if (r == kSphereRings - 1)
        t.push_back(Outward(a, b, c));
      else
        AddQuad(t, a, b, c, d);
    }
  return t;
}

std::vector<Triangle> MakeQuad() {
  // Faces up only: a marking seen from below is not there.
  Vector3 a{-0.5f, 0, -0.5f}, b{0.5f, 0, -0.5f}, c{0.5f, 0, 0.5f}, d{-0.5f, 0, 0.5f};
  std::vector<Triangle> t{{a, c, b}, {a, d, c}};
  for (Triangle& tri : t)
    if (Vector3::Cross(tri[1] - tri[0], tri[2] - tri[0]).y < 0) std::swap(tri[1], tri[2]);
  return t;
}

const std::vector<Triangle>& UnitMesh(engine::Visual::Shape shape) {
  static const std::vector<Triangle> box = MakeBox(), cylinder = MakeCylinder(), sphere = MakeSphere(),
                                     quad = MakeQuad();
  switch (shape) {
    case engine::Visual::Shape::kBox:
      return box;
    case engine::Visual::Shape::kCylinder:
      return cylinder;
    case engine::Visual::Shape::kSphere:
      return sphere;
    case engine::Visual::Shape::kQuad:
      return quad;
  }
  return box;
}

// The shape's extent along each axis of the unit mesh, and where its centre sits.
void ShapeFrame(const engine::Visual& v, Vector3& size, Vector3& centre) {
  centre = v.offset;
  switch (v.shape) {
    case engine::Visual::Shape::kBox:
      size = v.size;
      break;
    case engine::Visual::Shape::kCylinder:
      size = {v.size.x, v.size.y, v.size.x};
      break;
    case engine::Visual::Shape::kSphere:
      size = {v.size.x, v.size.x, v.size.x};
      break;
    case engine::Visual::Shape::kQuad:
      size = {v.size.x, 1, v.size.z};
      centre.y += kQuadLift;
      break;
  }
}

struct Plane {
  float a, b, c, d;
  float Distance(Vector3 p) const { return a * p.x + b * p.y + c * p.z + d; }
  float Norm() const { return std::sqrt(a * a + b * b + c * c); }
};

// A corner of a convex polygon in camera space, with what is interpolated along its edges:
// the pattern's coordinates and, for the sky, a colour.
// Left uninitialised on purpose: polygons are made for every triangle of the frame, and
// whoever fills a corner sets what it uses.
struct Corner {
  Vector3 p;
  float u, v;
  Color color;
};

// Clipping a triangle by six planes leaves at most nine corners; pattern bands add four.
struct Polygon {
  Corner c[16];
  int n = 0;
};

Corner Mix(const Corner& a, const Corner& b, float t) {
  return {a.p + (b.p - a.p) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t,
          Color::LerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of `in` where `distance` is not negative.
template <class D>
void ClipBy(const Polygon& in, D distance, Polygon& out) {
  out.n = 0;
  for (int i = 0; i < in.n; ++i) {
    const Corner& a = in.c[i];
    const Corner& b = in.c[(i + 1) % in.n];
    float da = distance(a), db = distance(b);
    if (da >= 0 && out.n < 16) out.c[out.n++] = a;
    if ((da >= 0) != (db >= 0) && out.n < 16) out.c[out.n++] = Mix(a, b, da / (da - db));
  }
}

struct Projector {
  Quaternion toCamera;  // world rotation to camera rotation
  Vector3 eye;
  float halfW = 1, halfH = 1;
  float width = 1, height = 1;
  float nearZ = 0.3f, farZ = 1000;
  std::array<Plane, 6> planes;
  std::array<float, 6> norms;
  Vector3 light;  // in camera space, towards the light
  float lightIntensity = 1;
  engine::Fog fog;

  Vector3 ToCamera(Vector3 world) const { return toCamera * (world - eye); }
  ScreenVertex Project(Vector3 p, Color c) const {
    return {(0.5f + p.x / (p.z * halfW) * 0.5f) * width, (0.5f - p.y / (p.z * halfH) * 0.5f) * height, c};
  }
  // False when a ball of `radius` about the camera-space point lies wholly outside the view.
  bool MaySee(Vector3 centre, float radius) const {
    for (size_t i = 0; i < planes.size(); ++i)
      if (planes[i].Distance(centre) < -radius * norms[i]) return false;
    return true;
  }
};

struct Piece {
  float depth;
  uint32_t first;  // into the scratch polygon corners
  uint32_t count;
  Color color;
};

Color Shade(Color c, float light) {
  return {std::min(1.0f, c.r * light), std::min(1.0f, c.g * light), std::min(1.0f, c.b * light), c.a};
}

struct Scratch {
  std::vector<Vector3> corners;
  std::vector<Piece> ground, shapes;
};

// Clips a camera-space polygon to the view; null when nothing is left. Planes that every
// corner is inside are passed over, which is most of them for most triangles.
const Polygon* ClipToView(const Projector& pr, const Polygon& in, Polygon& x, Polygon& y) {
  const Polygon* a = &in;
  for (const Plane& plane : pr.planes) {
    bool inside = true;
    for (int i = 0; i < a->n && inside; ++i)
      inside = plane.Distance(a->c[i].p) >= 0;
    if (inside) continue;
    Polygon* out = a == &x ? &y : &x;
    ClipBy(
        *a, [&](const Corner& c) { return plane.Distance(c.p); }, *out);
    if (out->n < 3) return nullptr;
    a = out;
  }
  return a;
}

// Clips a camera-space polygon to the view and keeps it as one piece of `color`.
bool AddPiece(const Projector& pr, const Polygon& poly, Color color, Scratch& s, std::vector<Piece>& pieces) {
  Polygon x, y;
  const Polygon* a = ClipToView(pr, poly, x, y);
  if (!a) return false;
  float depth = 0;
  for (int i = 0; i < a->n; ++i)
    depth += a->c[i].p.z;
  depth /= static_cast<float>(a->n);
  pieces.push_back({depth, static_cast<uint32_t>(s.corners.size()), static_cast<uint32_t>(a->n), color});
  for (int i = 0; i < a->n; ++i)
    s.corners.push_back(a->c[i].p);
  return true;
}

// How a face is painted: a plain colour or a pattern of two colours in bands.
struct Paint {
  Color color, second;
  engine::Material::Pattern pattern = engine::Material::Pattern::kNone;
  Vector2 scale{1, 1}, offset{0, 0};
  bool unlit = false;
};

constexpr int kMaxBands = 48;  // beyond this many bands across one triangle, the mix of both colours

// Splits a lit polygon into the pattern's bands (half a repeat each) and adds each band.
bool AddPainted(const Projector& pr, const Polygon& poly, const Paint& paint, float light, Scratch& s,
                std::vector<Piece>& pieces) {
  using P = engine::Material::Pattern;
  Color first = Shade(paint.color, light), second = Shade(paint.second, light);
  if (paint.pattern == P::kNone) return AddPiece(pr, poly, first, s, pieces);
  // Pattern space: two bands per repeat.
  Polygon q = poly;
  float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
  for (int i = 0; i < q.n; ++i) {
    Corner& c = q.c[static_cast<size_t>(i)];
    c.u = 2 * (c.u * paint.scale.x + paint.offset.x);
    c.v = 2 * (c.v * paint.scale.y + paint.offset.y);
    u0 = std::min(u0, c.u), u1 = std::max(u1, c.u), v0 = std::min(v0, c.v), v1 = std::max(v1, c.v);
  }
  bool checker = paint.pattern == P::kChecker;
  auto k0 = static_cast<long>(std::floor(u0)), k1 = static_cast<long>(std::ceil(u1));
  auto m0 = checker ? static_cast<long>(std::floor(v0)) : 0L,
       m1 = checker ? static_cast<long>(std::ceil(v1)) : 1L;
  if (k1 - k0 > kMaxBands || m1 - m0 > kMaxBands || !std::isfinite(u0 + u1 + v0 + v1))
    return AddPiece(pr, poly, Color::LerpUnclamped(first, second, 0.5f), s, pieces);
  bool any = false;
  Polygon band, cell, tmp;
  for (long k = k0; k < k1; ++k) {
    auto lo = static_cast<float>(k), hi = static_cast<float>(k + 1);
    ClipBy(
        q, [lo](const Corner& c) { return c.u - lo; }, tmp);
    ClipBy(
        tmp, [hi](const Corner& c) { return hi - c.u; }, band);
    if (band.n < 3) continue;
    for (long m = m0; m < m1; ++m) {
      const Polygon* piece = &band;
      if (checker) {
        auto vlo = static_cast<float>(m), vhi = static_cast<float>(m + 1);
        ClipBy(
            band, [vlo](const Corner& c) { return c.v - vlo; }, tmp);
        ClipBy(
            tmp, [vhi](const Corner& c) { return vhi - c.v; }, cell);
        if (cell.n < 3) continue;
        piece = &cell;
      }
      bool odd = ((k + (checker ? m : 0)) & 1) != 0;
      any |= AddPiece(pr, *piece, odd ? second : first, s, pieces);
    }
  }
  return any;
}

// Lights one camera-space triangle and adds it; false when it faces away or is clipped away.
// `unit` is the triangle in the shape's unit mesh, which gives the pattern's coordinates.
bool AddTriangle(const Projector& pr, const Triangle& cam, const Triangle& unit, bool flip, bool quad,
                 const Paint& paint, Scratch& s, std::vector<Piece>& pieces) {
  Vector3 n = Vector3::Cross(cam[1] - cam[0], cam[2] - cam[0]);
  if (flip) n = -n;
  float len = n.magnitude();
  if (len < 1e-12f) return false;
  // The camera sits at the origin: a face whose normal points away from it is a back face.
  if (Vector3::Dot(n, cam[0]) >= 0) return false;
  Polygon a;
  a.n = 3;
  // A box face's pattern runs along the two axes it spans; a quad's along x and z.
  Vector3 un = Vector3::Cross(unit[1] - unit[0], unit[2] - unit[0]);
  int axis = quad ? 1
                  : (std::fabs(un.x) > std::fabs(un.y) ? (std::fabs(un.x) > std::fabs(un.z) ? 0 : 2)
                                                       : (std::fabs(un.y) > std::fabs(un.z) ? 1 : 2));
  for (size_t i = 0; i < 3; ++i) {
    const float p[3] = {unit[i].x, unit[i].y, unit[i].z};
    a.c[i].p = cam[i];
    a.c[i].color = {};
    a.c[i].u = (quad ? p[0] : p[(axis + 1) % 3]) + 0.5f;
    a.c[i].v = (quad ? p[2] : p[(axis + 2) % 3]) + 0.5f;
  }
  // The light was turned into camera space with the triangle, so the product is the world's.
  float light = paint.unlit
                    ? 1
                    : pr.lightIntensity *
                          (kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(n * (1 / len), pr.light)));
  return AddPainted(pr, a, paint, light, s, pieces);
}

void Emit(const Projector& pr, const std::vector<Vector3>& corners, const Piece& piece, WorldFrame& out) {
  // Software drawing fills opaque triangles much faster without blending: runs keep them apart.
  bool blend = piece.color.a < 254.5f / 255;
  if (out.runs.empty() || out.runs.back().blend != blend)
    out.runs.push_back({static_cast<uint32_t>(out.triangles.size()), 0, blend});
  Color color = piece.color;
  if (pr.fog.enabled) {
    // The ground plane's pieces sort behind everything: they fade as far as the fog goes.
    float fade = pr.fog.Amount(std::min(piece.depth, pr.farZ));
    Color mixed = Color::LerpUnclamped(color, pr.fog.color, fade);
    color = {mixed.r, mixed.g, mixed.b, color.a};
  }
  ScreenVertex first = pr.Project(corners[piece.first], color);
  for (uint32_t i = 1; i + 1 < piece.count; ++i) {
    out.triangles.push_back(first);
    out.triangles.push_back(pr.Project(corners[piece.first + i], color));
    out.triangles.push_back(pr.Project(corners[piece.first + i + 1], color));
  }
  out.runs.back().count = static_cast<uint32_t>(out.triangles.size()) - out.runs.back().first;
}

// Objects hidden by their flags take their children out of sight with them.
template <class F>
void ForEachVisible(engine::GameObject* go, F& f) {
  if (!go->activeSelf() || go->destroyed() || go->hideFlags() != engine::HideFlags::kNone) return;
  f(go);
  for (engine::Transform* child : go->transform()->children())
    ForEachVisible(child->gameObject(), f);
}

// ---- particles and lines ------------------------------------------------------------------

constexpr int kDiscCorners = 8;

void AddParticles(const Projector& pr, const engine::ParticleSystem& ps, bool cull, Scratch& s,
                  WorldFrame& out) {
  using Look = engine::ParticleSystem::Look;
  const engine::ParticleSystem::Particle* flakes = ps.particles();
  Look look = ps.settings.look;
  for (int i = 0; i < ps.particleCount(); ++i) {
    const auto& p = flakes[i];
    Vector3 c = pr.ToCamera(ps.WorldPosition(p));
    float size = ps.SizeOf(p), h = size * 0.5f;
    Vector3 tail{};
    float reach = h;
    if (look == Look::kStreak) {
      tail = pr.ToCamera(ps.WorldPosition(p) - ps.WorldVelocity(p) * ps.settings.streakSeconds);
      reach += (tail - c).magnitude();
    }
    if (cull && !pr.MaySee(c, reach)) continue;
    Polygon poly;
    switch (look) {
      case Look::kSquare:
        poly.n = 4;
        poly.c[0] = {c + Vector3{-h, -h, 0}, 0, 0, {}};
        poly.c[1] = {c + Vector3{h, -h, 0}, 0, 0, {}};
        poly.c[2] = {c + Vector3{h, h, 0}, 0, 0, {}};
        poly.c[3] = {c + Vector3{-h, h, 0}, 0, 0, {}};
        break;
      case Look::kDisc:
        poly.n = kDiscCorners;
        for (int k = 0; k < kDiscCorners; ++k) {
          float a = 2 * kPi * static_cast<float>(k) / kDiscCorners;
          poly.c[static_cast<size_t>(k)] = {c + Vector3{h * std::cos(a), h * std::sin(a), 0}, 0, 0, {}};
        }
        break;
      case Look::kStreak: {
        // Across the streak and across the line of sight: the streak shows its width.
        Vector3 across = Vector3::Cross(tail - c, c);
        float m = across.magnitude();
        across = m > 1e-9f ? across * (h / m) : Vector3{h, 0, 0};
        poly.n = 4;
        poly.c[0] = {c + across, 0, 0, {}};
        poly.c[1] = {tail + across, 0, 0, {}};
        poly.c[2] = {tail - across, 0, 0, {}};
        poly.c[3] = {c - across, 0, 0, {}};
        break;
      }
    }
    if (AddPiece(pr, poly, ps.ColorOf(p), s, s.shapes)) ++out.particles;
  }
}

constexpr float kLinePieceLength = 4;  // long segments are cut so they sort well among shapes
constexpr float kMiterLimit = 2;

void AddLine(const Projector& pr, const engine::LineRenderer& line, bool cull, Scratch& s, WorldFrame& out) {
  int n = line.positionCount();
  if (n < 2) return;
  std::vector<Vector3> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i)
    pts.push_back(line.WorldPosition(i));
  if (line.loop) pts.push_back(pts.front());
  // Bounds, and whether the whole line lies on the ground.
  Vector3 lo = pts[0], hi = pts[0];
  for (Vector3 p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  float widest = std::max(line.startWidth, line.endWidth) * std::fabs(line.widthMultiplier);
  if (cull && !pr.MaySee(pr.ToCamera((lo + hi) * 0.5f), (hi - lo).magnitude() * 0.5f + widest)) {
    ++out.culled;
    return;
  }
  std::vector<Piece>& target = hi.y <= kGroundLayerTop ? s.ground : s.shapes;
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i)
    along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
  float total = std::max(along.back(), 1e-6f);
  bool flat = line.alignment == engine::LineRenderer::Alignment::kFlat;
  // Each point's sideways reach: flat lines mitre their corners in the ground plane.
  auto side = [&](size_t i) {
    auto dirOf = [&](size_t a, size_t b) {
      Vector3 d = pts[b] - pts[a];
      if (flat) d.y = 0;
      float m = d.magnitude();
      return m > 1e-6f ? d / m : Vector3{};
    };
    Vector3 in = i > 0 ? dirOf(i - 1, i) : dirOf(i, i + 1);
    Vector3 outDir = i + 1 < pts.size() ? dirOf(i, i + 1) : in;
    if (line.loop && (i == 0 || i + 1 == pts.size())) {
      in = dirOf(pts.size() - 2, pts.size() - 1);
      outDir = dirOf(0, 1);
    }
    float w = 0.5f * line.widthMultiplier *
              (line.startWidth + (line.endWidth - line.startWidth) * (along[i] / total));
    if (flat) {
      Vector3 ni{-in.z, 0, in.x}, no{-outDir.z, 0, outDir.x};
      Vector3 mid = ni + no;
      float m = mid.magnitude();
      if (m < 1e-6f) return no * w;
      mid = mid / m;
      float cosHalf = std::max(Vector3::Dot(mid, no), 1 / kMiterLimit);
      return mid * (w / cosHalf);
    }
    Vector3 view = pts[i] - pr.eye;
    Vector3 across = Vector3::Cross(in + outDir, view);
    float m = across.magnitude();
    return m > 1e-6f ? across * (w / m) : Vector3{};
  };
  bool any = false;
  Vector3 prevSide = side(0);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vector3 nextSide = side(i + 1);
    float length = along[i + 1] - along[i];
    int cuts = std::clamp(static_cast<int>(std::ceil(length / kLinePieceLength)), 1, 64);
    for (int k = 0; k < cuts; ++k) {
      float t0 = static_cast<float>(k) / static_cast<float>(cuts),
            t1 = static_cast<float>(k + 1) / static_cast<float>(cuts);
      Vector3 a = Vector3::Lerp(pts[i], pts[i + 1], t0), b = Vector3::Lerp(pts[i], pts[i + 1], t1);
      Vector3 sa = Vector3::Lerp(prevSide, nextSide, t0), sb = Vector3::Lerp(prevSide, nextSide, t1);
      if (&target == &s.ground) a.y = b.y = kQuadLift * 2;  // above road markings
      Polygon poly;
      poly.n = 4;
      poly.c[0] = {pr.ToCamera(a - sa), 0, 0, {}};
      poly.c[1] = {pr.ToCamera(b - sb), 0, 0, {}};
      poly.c[2] = {pr.ToCamera(b + sb), 0, 0, {}};
      poly.c[3] = {pr.ToCamera(a + sa), 0, 0, {}};
      float f = (along[i] + length * (t0 + t1) * 0.5f) / total;
      any |= AddPiece(pr, poly, Color::LerpUnclamped(line.startColor, line.endColor, f), s, target);
    }
    prevSide = nextSide;
  }
  if (any) ++out.lines;
}

// ---- the sky ------------------------------------------------------------------------------

// A direction in the world from degrees clockwise from +z and degrees above the horizon.
Vector3 Direction(float azimuth, float elevation) {
  float a = azimuth * engine::kDegToRad, e = elevation * engine::kDegToRad;
  return {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
}

Color SkyAt(const engine::Skybox& sky, float elevation) {
  if (elevation <= 0) return sky.horizon;
  float t = std::pow(std::min(elevation, 90.0f) / 90, 0.6f);
  return Color::LerpUnclamped(sky.horizon, sky.top, t);
}

void EmitSky(const Projector& pr, const Polygon& poly, std::vector<ScreenVertex>& out) {
  Polygon x, y;
  const Polygon* a = ClipToView(pr, poly, x, y);
  if (!a) return;
  for (int i = 1; i + 1 < a->n; ++i) {
    out.push_back(pr.Project(a->c[0].p, a->c[0].color));
    out.push_back(pr.Project(a->c[i].p, a->c[i].color));
    out.push_back(pr.Project(a->c[i + 1].p, a->c[i + 1].color));
  }
}

// A round patch of sky `radius` degrees across about `centre`, `squash` times as high as wide.
void SkyDisc(const Projector& pr, float distance, Vector3 centre, float radius, float squash, Color color,
             std::vector<ScreenVertex>& out) {
  Vector3 right = Vector3::Cross(Vector3::up(), centre);
  if (right.magnitude() < 1e-4f) right = {1, 0, 0};
  right = right.normalized();
  Vector3 up = Vector3::Cross(centre, right);
  float r = std::tan(radius * engine::kDegToRad);
  Polygon poly;
  poly.n = 12;
  for (int k = 0; k < 12; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / 12;
    Vector3 d = centre + right * (r * std::cos(a)) + up * (r * squash * std::sin(a));
    poly.c[k].p = pr.toCamera * (d.normalized() * distance);
    poly.c[k].u = poly.c[k].v = 0;
    poly.c[k].color = color;
  }
  EmitSky(pr, poly, out);
}

// The gradient of a level camera as bands across the window: its horizon is a level line,
// and filling rectangles costs the software renderer far less than triangles. False for a
// tilted camera.
constexpr int kSkyBands = 28;
bool SkyAsBands(const Projector& pr, const engine::Skybox& sky, std::vector<SkyBand>& bands) {
  Quaternion toWorld = pr.toCamera.Inverse();
  Vector3 right = toWorld * Vector3::right(), up = toWorld * Vector3::up(),
          forward = toWorld * Vector3::forward();
  if (std::fabs(right.y) > 1e-3f || up.y <= 1e-3f) return false;
  // The window row of a ray straight ahead at camera height `yc` up the view plane.
  auto row = [&](float yc) { return (0.5f - yc / (2 * pr.halfH)) * pr.height; };
  float horizon = std::min(row(-forward.y / up.y), pr.height);
  if (horizon <= 0) return true;  // looking down: no sky shows
  for (int i = 0; i < kSkyBands; ++i) {
    // Thinner bands near the horizon, where the colour changes fastest.
    float f0 = static_cast<float>(i) / kSkyBands, f1 = static_cast<float>(i + 1) / kSkyBands;
    // Whole pixels, so neighbouring bands meet without a seam.
    float top = std::round(horizon * (1 - (1 - f0) * (1 - f0)));
    float bottom = std::round(horizon * (1 - (1 - f1) * (1 - f1)));
    if (bottom <= top) continue;
    float mid = (top + bottom) * 0.5f;
    float yc = (0.5f - mid / pr.height) * 2 * pr.halfH;
    Vector3 dir = up * yc + forward;
    float elevation = std::asin(std::clamp(dir.y / dir.magnitude(), -1.0f, 1.0f)) / engine::kDegToRad;
    bands.push_back({top, bottom, SkyAt(sky, elevation)});
  }
  return true;
}

void BuildSky(const Projector& pr, const engine::Skybox& sky, std::vector<SkyBand>& bands,
              std::vector<ScreenVertex>& out) {
  // Directions at a distance inside the far plane; the camera's position does not matter.
  float distance = pr.farZ * 0.9f;
  constexpr int kSegments = 16;
  // From the horizon up (below it the window's clear colour is the ground), in bands of one
  // colour each: the software renderer fills a triangle of one colour several times faster
  // than one whose colour varies.
  constexpr float kRings[] = {0, 2, 4, 7, 10, 14, 19, 25, 33, 43, 56, 72, 90};
  bool level = SkyAsBands(pr, sky, bands);
  for (size_t r = 0; !level && r + 1 < std::size(kRings); ++r) {
    Color band = SkyAt(sky, (kRings[r] + kRings[r + 1]) * 0.5f);
    for (int k = 0; k < kSegments; ++k) {
      float a0 = 360.0f * static_cast<float>(k) / kSegments,
            a1 = 360.0f * static_cast<float>(k + 1) / kSegments;
      float e0 = kRings[r], e1 = kRings[r + 1];
      Polygon poly;
      poly.n = 4;
      const float az[4] = {a0, a1, a1, a0}, el[4] = {e0, e0, e1, e1};
      for (size_t i = 0; i < 4; ++i) {
        poly.c[i].p = pr.toCamera * (Direction(az[i], el[i]) * distance);
        poly.c[i].u = poly.c[i].v = 0;
        poly.c[i].color = band;
      }
      EmitSky(pr, poly, out);
    }
  }
  if (sky.sun) {
    Vector3 d = Direction(sky.sunAzimuth + sky.rotation, sky.sunElevation);
    Color around = SkyAt(sky, sky.sunElevation);
    Color halo = Color::LerpUnclamped(around, sky.sunColor, 0.5f);
    SkyDisc(pr, distance, d, sky.sunSize * 0.85f, 1, halo, out);
    SkyDisc(pr, distance, d, sky.sunSize * 0.5f, 1, sky.sunColor, out);
  }
  // Clouds: a few puffs each, placed by the seed, turning with the sky.
  uint32_t state = sky.cloudSeed * 2654435761u + 1;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  Color shade = Color::LerpUnclamped(sky.cloudColor, sky.horizon, 0.45f);
  for (int i = 0; i < sky.clouds; ++i) {
    float az =
        360.0f * (static_cast<float>(i) + next() * 0.6f) / static_cast<float>(sky.clouds) + sky.rotation;
    float el = std::max(2.0f, sky.cloudElevation + (next() - 0.5f) * 10);
    float size = 4 + 5 * next();
    int puffs = 3 + static_cast<int>(next() * 3);
    // A shaded underside first, then the lit puffs over it.
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < puffs; ++k) {
        float offset = (static_cast<float>(k) - static_cast<float>(puffs - 1) * 0.5f) * size * 0.9f;
        float lift = (k == puffs / 2 ? 0.5f : 0) * size * 0.5f - (pass == 0 ? size * 0.22f : 0);
        SkyDisc(pr, distance, Direction(az + offset, el + lift), size * (k == puffs / 2 ? 1.1f : 0.85f),
                0.55f, pass == 0 ? shade : sky.cloudColor, out);
      }
  }
}

}  // namespace

float FaceLight(Vector3 normal) {
  Vector3 towardsLight = (-kLightDirection).normalized();
  return kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(normal, towardsLight));
}

void BuildWorld(const engine::Camera& camera, int width, int height, WorldFrame& out,
                const WorldOptions& options) {
  std::shared_ptr<engine::Skybox> sky = camera.activeSkybox();
  engine::Fog fog = engine::RenderSettings::fog();
  float intensity = engine::RenderSettings::lightIntensity();
  // Under a sky the window clears to the ground, which saves filling the ground plane's
  // triangles: the sky covers everything above the horizon.
  out.sky = sky ? Shade(kGroundColor, FaceLight(Vector3::up()) * intensity) : camera.backgroundColor;
  // A single clear colour cannot fade with distance; in fog it takes on some of the mist.
  if (sky && fog.enabled)
    out.sky = Color::LerpUnclamped(out.sky, fog.color, 0.35f * fog.Amount(camera.farClipPlane));
  out.skyBands.clear();
  out.skyTriangles.clear();
  out.triangles.clear();
  out.runs.clear();
  out.visuals = out.culled = out.particles = out.lines = 0;
  if (width <= 0 || height <= 0) return;

  Projector pr;
  const engine::Transform* ct = camera.transform();
  pr.toCamera = ct->rotation().Inverse();
  pr.eye = ct->position();
  pr.halfH = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * engine::kDegToRad);
  pr.halfW = pr.halfH * static_cast<float>(width) / static_cast<float>(height);
  pr.width = static_cast<float>(width);
  pr.height = static_cast<float>(height);
  float nearZ = std::max(camera.nearClipPlane, 1e-3f);
  float farZ = std::max(camera.farClipPlane, nearZ * 2);
  pr.nearZ = nearZ;
  pr.farZ = farZ;
  float gw = kGuardBand * pr.halfW, gh = kGuardBand * pr.halfH;
  pr.planes = {Plane{0, 0, 1, -nearZ}, Plane{0, 0, -1, farZ}, Plane{1, 0, gw, 0},
               Plane{-1, 0, gw, 0},    Plane{0, 1, gh, 0},    Plane{0, -1, gh, 0}};
  for (size_t i = 0; i < pr.planes.size(); ++i)
    pr.norms[i] = pr.planes[i].Norm();
  pr.light = pr.toCamera * (-kLightDirection).normalized();
  pr.lightIntensity = intensity;
  pr.fog = fog;

  if (sky) {
    BuildSky(pr, *sky, out.skyBands, out.skyTriangles);
    // Fog hides the sky as it hides the far world: the horizon is the mist's colour.
    if (float f = 0.85f * fog.Amount(farZ); f > 0) {
      for (SkyBand& b : out.skyBands)
        b.color = Color::LerpUnclamped(b.color, fog.color, f);
      for (ScreenVertex& v : out.skyTriangles)
        v.color = Color::LerpUnclamped(v.color, fog.color, f);
    }
  }

  Scratch s;
  // The ground plane: a square as wide as the far plane around the camera, drawn before all.
  if (!sky) {
    Vector3 c{pr.eye.x, 0, pr.eye.z};
    Vector3 q[4] = {c + Vector3{-farZ, 0, -farZ}, c + Vector3{farZ, 0, -farZ}, c + Vector3{farZ, 0, farZ},
                    c + Vector3{-farZ, 0, farZ}};
    for (Vector3& p : q)
      p = pr.ToCamera(p);
    // Up-facing triangles, with their corners turned into camera space.
    Triangle t0{q[0], q[2], q[1]}, t1{q[0], q[3], q[2]};
    Paint ground;
    ground.color = kGroundColor;
    std::vector<Piece> plane;
    AddTriangle(pr, t0, t0, false, false, ground, s, plane);
    AddTriangle(pr, t1, t1, false, false, ground, s, plane);
    for (Piece& p : plane)
      p.depth = 1e30f;  // behind every marking
    s.ground = std::move(plane);
  }

  auto visit = [&](engine::GameObject* go) {
    auto visuals = go->GetComponents<engine::Visual>();
    const engine::Transform* t = go->transform();
    if (!visuals.empty()) {
      Quaternion q = pr.toCamera * t->rotation();
      Vector3 origin = pr.ToCamera(t->position());
      Vector3 scale = t->lossyScale();
      for (engine::Visual* v : visuals) {
        if (!v->enabled()) continue;
        Vector3 size, centre;
        ShapeFrame(*v, size, centre);
        Vector3 sz = Vector3::Scale(scale, size);
        Vector3 c = Vector3::Scale(scale, centre);
        if (options.cull && !pr.MaySee(origin + q * c, 0.5f * sz.magnitude())) {
          ++out.culled;
          continue;
        }
        bool flip = ((sz.x < 0) != (sz.y < 0)) != (sz.z < 0);
        bool isQuad = v->shape == engine::Visual::Shape::kQuad;
        bool onGround = isQuad && t->TransformPoint(centre).y <= kGroundLayerTop;
        std::vector<Piece>& target = onGround ? s.ground : s.shapes;
        Paint paint;
        if (const engine::Material* m = v->material.get()) {
          paint.color = m->color;
          paint.second = m->patternColor;
          bool patterned = v->shape == engine::Visual::Shape::kBox || isQuad;
          paint.pattern = patterned ? m->pattern : engine::Material::Pattern::kNone;
          paint.scale = m->mainTextureScale;
          paint.offset = m->mainTextureOffset;
          paint.unlit = m->unlit;
        } else {
          paint.color = v->color;
          paint.unlit = v->unlit;
        }
        bool any = false;
        for (const Triangle& unit : UnitMesh(v->shape)) {
          Triangle cam;
          for (size_t i = 0; i < 3; ++i)
            cam[i] = origin + q * (c + Vector3::Scale(sz, unit[i]));
          any |= AddTriangle(pr, cam, unit, flip, isQuad, paint, s, target);
        }
        if (any) ++out.visuals;
      }
    }
    for (engine::ParticleSystem* ps : go->GetComponents<engine::ParticleSystem>())
      if (ps->enabled() && ps->particleCount() > 0) AddParticles(pr, *ps, options.cull, s, out);
    for (engine::LineRenderer* line : go->GetComponents<engine::LineRenderer>())
      if (line->enabled()) AddLine(pr, *line, options.cull, s, out);
  };
  for (engine::Scene* scene : engine::Engine::Current()->loadedScenes())
    for (engine::GameObject* root : scene->rootObjects())
      ForEachVisible(root, visit);

  auto farFirst = [](const Piece& a, const Piece& b) { return a.depth > b.depth; };
  std::stable_sort(s.ground.begin(), s.ground.end(), farFirst);
  std::stable_sort(s.shapes.begin(), s.shapes.end(), farFirst);
  out.triangles.reserve((s.ground.size() + s.shapes.size()) * 3);
  for (const Piece& p : s.ground)
    Emit(pr, s.corners, p, out);
  for (const Piece& p : s.shapes)
    Emit(pr, s.corners, p, out);
}

}  // namespace app
