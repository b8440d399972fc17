/*
 * Keeps the scene's look, picks the camera that renders and projects world points onto the screen.
 * Enabled cameras sit in a registry as handles, and main() searches it afresh on each call.
 * Projection runs in steps, from world to camera space, to viewport, to pixels, each built on the
 * one before.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"

namespace engine {

struct CameraRegistry : EngineSystem {
  std::vector<Handle<Camera>> cameras;
  uint64_t counter = 0;
};

// The scene's look; dropped with the scene that set it.
struct RenderSettingsSystem : EngineSystem {
  std::shared_ptr<Skybox> skybox;
  Fog fog;
  float lightIntensity = 1;
  void OnSceneUnloading(Scene* scene) override {
    // A scene unloaded beside the active one must leave the look alone.
    if (scene != Engine::Current()->activeScene()) return;
    skybox.reset();
    fog = {};
    lightIntensity = 1;
  }
};

std::shared_ptr<Skybox> RenderSettings::skybox() {
  Engine* e = Engine::Current();
  return e ? e->System<RenderSettingsSystem>().skybox : nullptr;
}

void RenderSettings::skybox(std::shared_ptr<Skybox> sky) {
  Engine::Current()->System<RenderSettingsSystem>().skybox = std::move(sky);
}

Fog RenderSettings::fog() {
  Engine* e = Engine::Current();
  return e ? e->System<RenderSettingsSystem>().fog : Fog{};
}

void RenderSettings::fog(const Fog& fog) {
  Engine::Current()->System<RenderSettingsSystem>().fog = fog;
}

float RenderSettings::lightIntensity() {
  Engine* e = Engine::Current();
  return e ? e->System<RenderSettingsSystem>().lightIntensity : 1;
}

void RenderSettings::lightIntensity(float intensity) {
  // Clamping would let a NaN through, so a value that is not finite becomes 1 first; 3 is held to
  // 1.5.
  Engine::Current()->System<RenderSettingsSystem>().lightIntensity =
      std::isfinite(intensity) ? std::clamp(intensity, 0.2f, 1.5f) : 1;
}

std::shared_ptr<Skybox> Camera::activeSkybox() const {
  if (clearFlags != ClearFlags::kSkybox) return nullptr;
  return skybox ? skybox : RenderSettings::skybox();
}

namespace {
CameraRegistry& Registry() {
  return Engine::Current()->System<CameraRegistry>();
}
}  // namespace

void Camera::OnEnable() {
  auto& r = Registry();
  // The counter only grows, so a camera switched off and on again gets a higher number and wins
  // ties in main().
  enabledOrder_ = ++r.counter;
  r.cameras.emplace_back(this);
}

void Camera::OnDisable() {
  auto& r = Registry();
  std::erase_if(r.cameras, [this](const Handle<Camera>& h) { return !h || h.get() == this; });
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  Camera* best = nullptr;
  for (auto& h : e->System<CameraRegistry>().cameras) {
    Camera* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->enabledOrder_ > best->enabledOrder_))
      best = c;
  }
  return best;
}

float Camera::aspect() const {
  return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                              : 16.0f / 9;
}

Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
  const Transform* t = transform();
  return t->rotation().Inverse() * (world - t->position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 p = WorldToCameraPoint(world);
  // With a 60 degree view halfH is tan 30, about 0.577, so a point 10 m ahead and 5.77 m up lands
  // at y = 1, the top edge.
  float halfH = std::tan(fieldOfView * 0.5f * kDegToRad);
  float halfW = halfH * aspect();
  float z = p.z;
  // Points on the camera plane have no projection; keep them off screen on their side.
  float safeZ = std::fabs(z) < 1e-6f ? 1e-6f : z;
  // Behind the camera the negative z mirrors x and y, so callers must check the sign of z before
  // using them. The z returned is the true one, not safeZ.
  return {0.5f + p.x / (safeZ * halfW) * 0.5f, 0.5f + p.y / (safeZ * halfH) * 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

}  // namespace engine
