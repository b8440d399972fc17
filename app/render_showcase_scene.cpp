// "RenderShowcase": one view with every look the world can have besides plain shapes — a
// turning sky with sun and clouds, a pond whose stripes scroll, a truck whose skin changes,
// a walker whose animator swings its legs, coin, success, explosion, splash and rain
// effects, a checkered pad and a route line on the road — so one screenshot shows them all
// (`fuelrun desktop --first-scene RenderShowcase`).
#include <memory>
#include <string>
#include <vector>

#include "app/render_test_scene.h"
#include "engine/animation/animator.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/sky.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace app::render_test {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;
using S = engine::Visual::Shape;

GameObject* Part(const std::string& name, engine::Transform* parent, S shape, Vector3 at, Vector3 size,
                 Color color, std::shared_ptr<Material> material = nullptr) {
  GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  go->transform()->localPosition(at);
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = shape;
  v->size = size;
  v->color = color;
  v->material = std::move(material);
  return go;
}

// Turns the scene's sky fast enough to see in a few frames.
class SkyTurner : public engine::Component {
 protected:
  void Update() override {
    if (auto sky = engine::RenderSettings::skybox())
      sky->SetFloat("_Rotation", engine::Time::time() * kShowcaseSkyTurn);
  }
};

// Scrolls a material's pattern along u, as water does.
class Scroller : public engine::Component {
 public:
  std::shared_ptr<Material> material;
  float speed = 0.5f;

 protected:
  void Update() override {
    if (material) material->mainTextureOffset = {engine::Time::time() * speed, 0};
  }
};

// Paints the truck's shared skin with the next colour every second.
class SkinCycler : public engine::Component {
 public:
  std::shared_ptr<Material> skin;

 protected:
  void Start() override {
    InvokeRepeating("skin", 1, 1, [this] {
      static const Color skins[] = {kShowcaseSkins[0], kShowcaseSkins[1], kShowcaseSkins[2]};
      skin->color = skins[++index_ % 3];
    });
  }

 private:
  int index_ = 0;
};

// Walks up and down the pavement: walks for two seconds, stands for one.
class Walker : public engine::Component {
 protected:
  void Start() override {
    animator_ = GetComponent<engine::Animator>();
    InvokeRepeating("walk", 0, 3, [this] {
      animator_->SetTrigger("Walk");
      Invoke("idle", 2, [this] { animator_->SetTrigger("Idle"); });
    });
  }
  void Update() override {
    if (animator_->IsInState("Walk"))
      transform()->Translate(transform()->forward() * (1.2f * engine::Time::deltaTime()));
  }

 private:
  engine::Animator* animator_ = nullptr;
};

// Replays a one-shot effect every `every` seconds.
class Replayer : public engine::Component {
 public:
  float every = 2;

 protected:
  void Start() override {
    InvokeRepeating("again", every, every, [this] {
      auto* ps = GetComponent<engine::ParticleSystem>();
      ps->Stop(true);
      ps->Play();
    });
  }
};

std::shared_ptr<engine::AnimatorController> WalkerController() {
  using P = engine::AnimationTrack::Property;
  auto walk = std::make_shared<engine::AnimationClip>();
  walk->name = "Walk";
  walk->length = 0.8f;
  walk->Track("LeftLeg", P::kLocalEuler, {{0, {35, 0, 0}}, {0.4f, {-35, 0, 0}}, {0.8f, {35, 0, 0}}})
      .Track("RightLeg", P::kLocalEuler, {{0, {-35, 0, 0}}, {0.4f, {35, 0, 0}}, {0.8f, {-35, 0, 0}}})
      .Track("LeftArm", P::kLocalEuler, {{0, {-30, 0, 0}}, {0.4f, {30, 0, 0}}, {0.8f, {-30, 0, 0}}})
      .Track("RightArm", P::kLocalEuler, {{0, {30, 0, 0}}, {0.4f, {-30, 0, 0}}, {0.8f, {30, 0, 0}}})
      .Track("Body", P::kLocalPosition,
             {{0, {0, 0, 0}},
              {0.2f, {0, 0.06f, 0}},
              {0.4f, {0, 0, 0}},
              {0.6f, {0, 0.06f, 0}},
              {0.8f, {0, 0, 0}}});
  auto idle = std::make_shared<engine::AnimationClip>();
  idle->name = "Idle";
  idle->length = 2;
  idle->Track("Body", P::kLocalScale, {{0, {1, 1, 1}}, {1, {1, 1.03f, 1}}, {2, {1, 1, 1}}});
  using T = engine::AnimatorParameter::Type;
  using M = engine::AnimatorCondition::Mode;
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState("Idle", idle)
      .AddState("Walk", walk)
      .AddParameter("Walk", T::kTrigger)
      .AddParameter("Idle", T::kTrigger)
      .AddTransition("", "Walk", {{"Walk", M::kIf}}, 0.15f)
      .AddTransition("", "Idle", {{"Idle", M::kIf}}, 0.2f);
  return c;
}

void BuildWalker(Vector3 at) {
  GameObject* root = GameObject::Create(kShowcaseWalkerName);
  root->transform()->position(at);
  root->transform()->eulerAngles({0, 90, 0});
  engine::Transform* r = root->transform();
  const Color skin{0.95f, 0.75f, 0.6f, 1}, shirt{0.9f, 0.35f, 0.1f, 1}, trousers{0.15f, 0.2f, 0.45f, 1};
  GameObject* body = Part("Body", r, S::kBox, {0, 1.25f, 0}, {0.5f, 0.7f, 0.3f}, shirt);
  Part("Head", body->transform(), S::kSphere, {0, 0.55f, 0}, {0.35f, 1, 1}, skin);
  // Limbs hang from their joints, so turning the joint swings the limb.
  for (const char* side : {"Left", "Right"}) {
    float x = side[0] == 'L' ? -0.13f : 0.13f;
    GameObject* leg = GameObject::Create(std::string(side) + "Leg", r);
    leg->transform()->localPosition({x, 0.9f, 0});
    Part("Shin", leg->transform(), S::kBox, {0, -0.45f, 0}, {0.18f, 0.9f, 0.2f}, trousers);
    GameObject* arm = GameObject::Create(std::string(side) + "Arm", r);
    arm->transform()->localPosition({x * 2.3f, 1.55f, 0});
    Part("Sleeve", arm->transform(), S::kBox, {0, -0.32f, 0}, {0.14f, 0.65f, 0.16f}, shirt);
  }
  root->AddComponent<engine::Animator>()->controller(WalkerController());
  root->AddComponent<Walker>();
}

void BuildTruck(Vector3 at, const std::shared_ptr<Material>& skin) {
  GameObject* truck = GameObject::Create(kShowcaseTruckName);
  truck->transform()->position(at);
  truck->transform()->eulerAngles({0, -30, 0});
  engine::Transform* t = truck->transform();
  Part("Cab", t, S::kBox, {0, 1.6f, 2.2f}, {2.4f, 2.2f, 2}, {}, skin);
  Part("Chassis", t, S::kBox, {0, 0.7f, 0}, {2.3f, 0.4f, 6.4f}, {0.18f, 0.18f, 0.2f, 1});
  Part("Tank", t, S::kBox, {0, 1.8f, -1.1f}, {2.3f, 1.9f, 4}, {}, skin);
  Part("Windscreen", t, S::kBox, {0, 2.1f, 3.21f}, {2, 0.8f, 0.05f}, {0.55f, 0.75f, 0.9f, 1});
  for (float z : {2.2f, -0.6f, -2.2f})
    for (float x : {-1.2f, 1.2f})
      Part("Wheel", t, S::kCylinder, {x, 0.5f, z}, {1, 0.4f, 1}, {0.08f, 0.08f, 0.08f, 1})
          ->transform()
          ->localEulerAngles({0, 0, 90});
  truck->AddComponent<SkinCycler>()->skin = skin;
}

engine::ParticleSystem* Effect(const char* name, Vector3 at, const engine::ParticleSystem::Settings& settings,
                               float replay) {
  GameObject* go = GameObject::Create(name);
  go->transform()->position(at);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->settings = settings;
  if (replay > 0) go->AddComponent<Replayer>()->every = replay;
  return ps;
}

void BuildShowcase() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->position({0, 7, -16});
  cam->transform()->LookAt({0, 1.5f, 12});
  cam->AddComponent<engine::Camera>()->farClipPlane = 600;
  auto sky = engine::Skybox::Create();
  sky->sunAzimuth = -70;  // turns into view over the first seconds
  sky->sunElevation = 12;
  sky->cloudElevation = 20;
  engine::RenderSettings::skybox(sky);
  GameObject::Create("Sky")->AddComponent<SkyTurner>();

  // The road with its markings, and a route line along it to the finish.
  Part("Road", nullptr, S::kQuad, {0, 0, 40}, {9, 1, 120}, {0.25f, 0.25f, 0.27f, 1});
  for (int i = 0; i < 12; ++i)
    Part("Marking", nullptr, S::kQuad, {0, 0.01f, 2 + 8.0f * static_cast<float>(i)}, {0.25f, 1, 3},
         {0.95f, 0.95f, 0.9f, 1})
        ->GetComponent<engine::Visual>()
        ->unlit = true;
  auto* line = GameObject::Create(kShowcaseRouteName)->AddComponent<engine::LineRenderer>();
  line->SetPositions(
      {{2.2f, 0.05f, -6}, {2.2f, 0.05f, 8}, {0.5f, 0.05f, 16}, {-2, 0.05f, 22}, {-2, 0.05f, 34}});
  line->startWidth = line->endWidth = 0.9f;
  line->startColor = kShowcaseRouteColor;
  line->endColor = {0.1f, 0.5f, 1, 1};

  // A pond with scrolling waves, and a splash on it.
  auto water = Material::Create(kShowcaseWaterColor, Material::Pattern::kStripes, {0.35f, 0.6f, 0.9f, 1});
  water->mainTextureScale = {8, 1};
  Part(kShowcasePondName, nullptr, S::kQuad, {-12, 0, 8}, {12, 1, 14}, {}, water);
  GameObject::Create("PondScroll")->AddComponent<Scroller>()->material = water;
  Effect("Splash", {-11, 0.1f, 6}, engine::ParticlePresets::Splash(), 1.4f);

  // A checkered pad at the finish, confetti over it.
  auto pad = Material::Create({0.95f, 0.95f, 0.95f, 1}, Material::Pattern::kChecker, {0.1f, 0.1f, 0.1f, 1});
  pad->mainTextureScale = {4, 2};
  Part("FinishPad", nullptr, S::kQuad, {-2, 0, 36}, {8, 1, 4}, {}, pad);
  Effect("Success", {-2, 0.5f, 36}, engine::ParticlePresets::Success(), 0);

  auto skin = Material::Create(kShowcaseSkins[0]);
  BuildTruck({5.5f, 0, 6}, skin);
  BuildWalker({-4.5f, 0, -7});
  Effect("Coins", {1.5f, 0.5f, 0}, engine::ParticlePresets::Coins(), 1.2f);
  Effect("Explosion", {11, 1, 22}, engine::ParticlePresets::Explosion(), 1.8f);
  Part("Crate", nullptr, S::kBox, {13, 0.6f, 24}, {1.2f, 1.2f, 1.2f}, {0.6f, 0.42f, 0.2f, 1});
  auto* rain = Effect("Rain", {0, 16, 6}, engine::ParticlePresets::Rain(), 0);
  rain->settings.rateOverTime = 300;
  // Houses along the road so the sky has a skyline to sit behind.
  const Color walls[4] = {
      {0.85f, 0.75f, 0.6f, 1}, {0.7f, 0.72f, 0.76f, 1}, {0.8f, 0.45f, 0.35f, 1}, {0.55f, 0.65f, 0.8f, 1}};
  for (int i = 0; i < 8; ++i) {
    float z = 30 + 10.0f * static_cast<float>(i);
    float h = 4 + static_cast<float>((i * 5) % 4) * 2;
    Part("House", nullptr, S::kBox, {i % 2 ? 12.0f : -12.0f, h / 2, z}, {7, h, 7}, walls[i % 4]);
  }
}

const engine::SceneRegistration kScene(kShowcaseSceneName, BuildShowcase);

}  // namespace

}  // namespace app::render_test
