// "RenderTown": a synthetic town for frame times — blocks of houses and towers on a grid of
// streets over about a square kilometre, trees and lamp posts, and cars driving the streets,
// seen from a camera that drives a loop through the town at rooftop height. Most of the town
// is behind or beside the camera at any moment, which is what skipping unseen things is for.
#include <cmath>
#include <string>

#include "app/render_test_scene.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace app::render_test {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using S = engine::Visual::Shape;

constexpr int kBlocks = 8;         // streets cross every kBlockSize metres, kBlocks each way
constexpr float kBlockSize = 130;  // so the town spans about 1 km
constexpr float kHalf = kBlocks * kBlockSize / 2;
constexpr int kCars = 90;
constexpr float kCameraSpeed = 14;  // m/s

GameObject* Box(const std::string& name, engine::Transform* parent, S shape, Vector3 at, Vector3 size,
                Color c) {
  GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  go->transform()->localPosition(at);
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = shape;
  v->size = size;
  v->color = c;
  return go;
}

// Drives along a street and wraps round at the town's edge.
class Car : public engine::Component {
 public:
  Vector3 direction{0, 0, 1};
  float speed = 10;

 protected:
  void Update() override {
    Vector3 p = transform()->position() + direction * (speed * engine::Time::deltaTime());
    if (p.x > kHalf) p.x -= 2 * kHalf;
    if (p.x < -kHalf) p.x += 2 * kHalf;
    if (p.z > kHalf) p.z -= 2 * kHalf;
    if (p.z < -kHalf) p.z += 2 * kHalf;
    transform()->position(p);
  }
};

// Drives the camera round the streets of the inner ring, looking ahead and a little down.
class TourCamera : public engine::Component {
 protected:
  void Update() override {
    const float side = 4 * kBlockSize;  // a square loop on the streets two blocks in
    float d = std::fmod(engine::Time::time() * kCameraSpeed, 4 * side);
    int leg = static_cast<int>(d / side);
    float f = d - static_cast<float>(leg) * side;
    const Vector3 corners[4] = {{-side / 2, 0, -side / 2},
                                {side / 2, 0, -side / 2},
                                {side / 2, 0, side / 2},
                                {-side / 2, 0, side / 2}};
    Vector3 a = corners[leg], b = corners[(leg + 1) % 4];
    Vector3 dir = (b - a).normalized();
    Vector3 at = a + dir * f + Vector3{0, 9, 0};
    transform()->position(at - dir * 14);
    transform()->LookAt(at + dir * 30 + Vector3{0, -8, 0});
  }
};

void BuildTown() {
  GameObject* cam = GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->farClipPlane = 900;
  cam->AddComponent<TourCamera>();
  engine::RenderSettings::skybox(engine::Skybox::Create());

  const Color road{0.26f, 0.26f, 0.28f, 1}, marking{0.95f, 0.95f, 0.9f, 1};
  for (int i = 0; i <= kBlocks; ++i) {
    float c = -kHalf + static_cast<float>(i) * kBlockSize;
    Box("StreetX", nullptr, S::kQuad, {0, 0, c}, {2 * kHalf + 12, 1, 12}, road);
    Box("StreetZ", nullptr, S::kQuad, {c, 0.005f, 0}, {12, 1, 2 * kHalf + 12}, road);
    Box("LineX", nullptr, S::kQuad, {0, 0.01f, c}, {2 * kHalf, 1, 0.3f}, marking);
    Box("LineZ", nullptr, S::kQuad, {c, 0.01f, 0}, {0.3f, 1, 2 * kHalf}, marking);
  }
  const Color walls[5] = {{0.85f, 0.75f, 0.6f, 1},
                          {0.7f, 0.72f, 0.76f, 1},
                          {0.8f, 0.45f, 0.35f, 1},
                          {0.55f, 0.65f, 0.8f, 1},
                          {0.9f, 0.88f, 0.8f, 1}};
  int n = 0;
  // Each block: a ring of buildings round a yard with trees; every third a tower.
  for (int bx = 0; bx < kBlocks; ++bx)
    for (int bz = 0; bz < kBlocks; ++bz) {
      Vector3 centre{-kHalf + (static_cast<float>(bx) + 0.5f) * kBlockSize, 0,
                     -kHalf + (static_cast<float>(bz) + 0.5f) * kBlockSize};
      for (int k = 0; k < 8; ++k, ++n) {
        float ox = (k % 3 - 1) * 38.0f, oz = (k / 3 - 1) * 38.0f;
        if (k == 4) ox = 38, oz = 0;  // leaves the middle for the yard
        float h = 6 + static_cast<float>((n * 7) % 5) * 4 + ((n % 3) == 0 ? 22 : 0);
        Box("House " + std::to_string(n), nullptr, S::kBox, centre + Vector3{ox, h / 2, oz}, {26, h, 26},
            walls[n % 5]);
      }
      Box("Tree", nullptr, S::kSphere, centre + Vector3{-8, 4, 0}, {6, 1, 1}, {0.2f, 0.5f, 0.22f, 1});
      Box("Lamp", nullptr, S::kCylinder, centre + Vector3{-kBlockSize / 2 + 8, 3, -kBlockSize / 2 + 8},
          {0.3f, 6, 1}, {0.3f, 0.3f, 0.32f, 1});
    }
  const Color paints[4] = {
      {0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.8f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.75f, 0.1f, 1}};
  for (int i = 0; i < kCars; ++i) {
    bool alongX = i % 2 == 0;
    int street = (i / 2) % (kBlocks + 1);
    float lane = (i % 4 < 2 ? 3.0f : -3.0f);
    float c = -kHalf + static_cast<float>(street) * kBlockSize + lane;
    float along = -kHalf + std::fmod(static_cast<float>(i) * 97.0f, 2 * kHalf);
    GameObject* car = GameObject::Create("Car " + std::to_string(i));
    car->transform()->position(alongX ? Vector3{along, 0, c} : Vector3{c, 0, along});
    Vector3 dir = alongX ? Vector3{lane > 0 ? 1.0f : -1.0f, 0, 0} : Vector3{0, 0, lane > 0 ? -1.0f : 1.0f};
    car->transform()->LookAt(car->transform()->position() + dir);
    Box("Body", car->transform(), S::kBox, {0, 0.8f, 0}, {1.9f, 1, 4.4f}, paints[i % 4]);
    Box("Roof", car->transform(), S::kBox, {0, 1.6f, -0.3f}, {1.7f, 0.6f, 2.2f}, {0.2f, 0.25f, 0.3f, 1});
    auto* drive = car->AddComponent<Car>();
    drive->direction = dir;
    drive->speed = 8 + static_cast<float>(i % 5);
  }
}

const engine::SceneRegistration kScene(kTownSceneName, BuildTown);

}  // namespace

}  // namespace app::render_test
