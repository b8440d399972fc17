#include "app/render_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render/visual.h"
#include "engine/scene.h"

namespace app {

using engine::Color;
using engine::Quaternion;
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
};

// Convex polygons in camera space; clipping a triangle by six planes leaves at most nine corners.
struct Polygon {
  std::array<Vector3, 12> p;
  int n = 0;
};

void ClipAgainst(const Polygon& in, const Plane& plane, Polygon& out) {
  out.n = 0;
  for (int i = 0; i < in.n; ++i) {
    Vector3 a = in.p[static_cast<size_t>(i)], b = in.p[static_cast<size_t>((i + 1) % in.n)];
    float da = plane.Distance(a), db = plane.Distance(b);
    if (da >= 0 && out.n < 12) out.p[static_cast<size_t>(out.n++)] = a;
    if ((da >= 0) != (db >= 0) && out.n < 12) {
      float t = da / (da - db);
      out.p[static_cast<size_t>(out.n++)] = a + (b - a) * t;
    }
  }
}

struct Projector {
  Quaternion toCamera;  // world rotation to camera rotation
  Vector3 eye;
  float halfW = 1, halfH = 1;
  float width = 1, height = 1;
  std::array<Plane, 6> planes;
  Vector3 light;  // in camera space, towards the light

  Vector3 ToCamera(Vector3 world) const { return toCamera * (world - eye); }
  ScreenVertex Project(Vector3 p, Color c) const {
    return {(0.5f + p.x / (p.z * halfW) * 0.5f) * width, (0.5f - p.y / (p.z * halfH) * 0.5f) * height, c};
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

// Clips and lights one camera-space triangle; false when it faces away or is clipped away.
bool AddTriangle(const Projector& pr, const Triangle& cam, bool flip, Color color, bool unlit,
                 std::vector<Vector3>& corners, std::vector<Piece>& pieces) {
  Vector3 n = Vector3::Cross(cam[1] - cam[0], cam[2] - cam[0]);
  if (flip) n = -n;
  float len = n.magnitude();
  if (len < 1e-12f) return false;
  // The camera sits at the origin: a face whose normal points away from it is a back face.
  if (Vector3::Dot(n, cam[0]) >= 0) return false;
  Polygon a, b;
  a.n = 3;
  a.p[0] = cam[0];
  a.p[1] = cam[1];
  a.p[2] = cam[2];
  for (const Plane& plane : pr.planes) {
    ClipAgainst(a, plane, b);
    std::swap(a, b);
    if (a.n < 3) return false;
  }
  float depth = 0;
  for (int i = 0; i < a.n; ++i)
    depth += a.p[static_cast<size_t>(i)].z;
  depth /= static_cast<float>(a.n);
  // The light was turned into camera space with the triangle, so the product is the world's.
  float light = unlit ? 1 : kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(n * (1 / len), pr.light));
  pieces.push_back(
      {depth, static_cast<uint32_t>(corners.size()), static_cast<uint32_t>(a.n), Shade(color, light)});
  for (int i = 0; i < a.n; ++i)
    corners.push_back(a.p[static_cast<size_t>(i)]);
  return true;
}

void Emit(const Projector& pr, const std::vector<Vector3>& corners, const Piece& piece,
          std::vector<ScreenVertex>& out) {
  ScreenVertex first = pr.Project(corners[piece.first], piece.color);
  for (uint32_t i = 1; i + 1 < piece.count; ++i) {
    out.push_back(first);
    out.push_back(pr.Project(corners[piece.first + i], piece.color));
    out.push_back(pr.Project(corners[piece.first + i + 1], piece.color));
  }
}

// Objects hidden by their flags take their children out of sight with them.
template <class F>
void ForEachVisible(engine::GameObject* go, F& f) {
  if (!go->activeSelf() || go->destroyed() || go->hideFlags() != engine::HideFlags::kNone) return;
  f(go);
  for (engine::Transform* child : go->transform()->children())
    ForEachVisible(child->gameObject(), f);
}

}  // namespace

float FaceLight(Vector3 normal) {
  Vector3 towardsLight = (-kLightDirection).normalized();
  return kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(normal, towardsLight));
}

void BuildWorld(const engine::Camera& camera, int width, int height, WorldFrame& out) {
  out.sky = camera.backgroundColor;
  out.triangles.clear();
  out.visuals = 0;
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
  float gw = kGuardBand * pr.halfW, gh = kGuardBand * pr.halfH;
  pr.planes = {Plane{0, 0, 1, -nearZ}, Plane{0, 0, -1, farZ}, Plane{1, 0, gw, 0},
               Plane{-1, 0, gw, 0},    Plane{0, 1, gh, 0},    Plane{0, -1, gh, 0}};
  pr.light = pr.toCamera * (-kLightDirection).normalized();

  std::vector<Vector3> corners;
  std::vector<Piece> ground, shapes;

  // The ground plane: a square as wide as the far plane around the camera, drawn before all.
  {
    Vector3 c{pr.eye.x, 0, pr.eye.z};
    Vector3 q[4] = {c + Vector3{-farZ, 0, -farZ}, c + Vector3{farZ, 0, -farZ}, c + Vector3{farZ, 0, farZ},
                    c + Vector3{-farZ, 0, farZ}};
    for (Vector3& p : q)
      p = pr.ToCamera(p);
    // Up-facing triangles, with their corners turned into camera space.
    Triangle t0{q[0], q[2], q[1]}, t1{q[0], q[3], q[2]};
    std::vector<Piece> plane;
    AddTriangle(pr, t0, false, kGroundColor, false, corners, plane);
    AddTriangle(pr, t1, false, kGroundColor, false, corners, plane);
    for (Piece& p : plane)
      p.depth = 1e30f;  // behind every marking
    ground = std::move(plane);
  }

  auto visit = [&](engine::GameObject* go) {
    auto visuals = go->GetComponents<engine::Visual>();
    if (visuals.empty()) return;
    const engine::Transform* t = go->transform();
    Quaternion q = pr.toCamera * t->rotation();
    Vector3 origin = pr.ToCamera(t->position());
    Vector3 scale = t->lossyScale();
    for (engine::Visual* v : visuals) {
      if (!v->enabled()) continue;
      Vector3 size, centre;
      ShapeFrame(*v, size, centre);
      Vector3 s = Vector3::Scale(scale, size);
      bool flip = ((s.x < 0) != (s.y < 0)) != (s.z < 0);
      bool onGround = false;
      if (v->shape == engine::Visual::Shape::kQuad) {
        float worldY = t->TransformPoint(centre).y;
        onGround = worldY <= kGroundLayerTop;
      }
      std::vector<Piece>& target = onGround ? ground : shapes;
      Vector3 c = Vector3::Scale(scale, centre);
      bool any = false;
      for (const Triangle& unit : UnitMesh(v->shape)) {
        Triangle cam;
        for (size_t i = 0; i < 3; ++i)
          cam[i] = origin + q * (c + Vector3::Scale(s, unit[i]));
        any |= AddTriangle(pr, cam, flip, v->color, v->unlit, corners, target);
      }
      if (any) ++out.visuals;
    }
  };
  for (engine::Scene* scene : engine::Engine::Current()->loadedScenes())
    for (engine::GameObject* root : scene->rootObjects())
      ForEachVisible(root, visit);

  auto farFirst = [](const Piece& a, const Piece& b) { return a.depth > b.depth; };
  std::stable_sort(ground.begin(), ground.end(), farFirst);
  std::stable_sort(shapes.begin(), shapes.end(), farFirst);
  out.triangles.reserve((ground.size() + shapes.size()) * 3);
  for (const Piece& p : ground)
    Emit(pr, corners, p, out.triangles);
  for (const Piece& p : shapes)
    Emit(pr, corners, p, out.triangles);
}

}  // namespace app
