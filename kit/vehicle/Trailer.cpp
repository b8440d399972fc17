/*
 * Makes a towed body behave as if it rolled on one axle. Each fixed step first cancels sideways
 * slip at the axle within a friction budget, then slows the motion along the heading by rolling
 * resistance and the towing vehicle's brake, found by walking the joints forward. Enabled trailers
 * also sit in a list shared through the engine, which HitchLoadOn scans to total the weight
 * pressing on a body.
 */
#include "kit/vehicle/Trailer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"

#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "kit/vehicle/VehicleController.h"

namespace kit {

using engine::Vector3;

namespace {
constexpr float kGravity = 9.81f;
constexpr int kLongestChain = 8;  // a truck, its tankers and trolleys; guards against a joint loop

struct Trailers : engine::EngineSystem {
  std::vector<engine::Handle<Trailer>> live;
};
Trailers& Registry() {
  return engine::Engine::Current()->System<Trailers>();
}
}  // namespace

void Trailer::OnEnable() {
  auto& live = Registry().live;
  std::erase_if(live, [](const engine::Handle<Trailer>& h) { return !h; });
  live.emplace_back(this);
}

void Trailer::OnDisable() {
  std::erase_if(Registry().live, [this](const engine::Handle<Trailer>& h) { return !h || h.get() == this; });
}

engine::Rigidbody* Trailer::hitchedTo() const {
  engine::Joint* j = GetComponent<engine::Joint>();
  // A disabled joint counts as uncoupled, here and in towingVehicle.
  return j && j->isActiveAndEnabled() ? j->connectedBody() : nullptr;
}

float Trailer::HitchLoadOn(const engine::Rigidbody* body) {
  engine::Engine* e = engine::Engine::Current();
  if (!e || !body) return 0;
  float kg = 0;
  for (auto& h : e->System<Trailers>().live) {
    Trailer* t = h.get();
    if (!t || !t->isActiveAndEnabled() || t->hitchedTo() != body) continue;
    // At hitchLoad 0.4, a 6000 kg trailer adds 2400 kg.
    if (auto* rb = t->GetComponent<engine::Rigidbody>()) kg += engine::Clamp01(t->hitchLoad) * rb->mass();
  }
  return kg;
}

VehicleController* Trailer::towingVehicle() const {
  const engine::GameObject* go = gameObject();
  // The search starts with the body ahead, so a controller on this object itself is not
  // considered.
  for (int i = 0; i < kLongestChain && go; ++i) {
    engine::Joint* j = go->GetComponent<engine::Joint>();
    engine::Rigidbody* ahead = j && j->isActiveAndEnabled() ? j->connectedBody() : nullptr;
    if (!ahead) return nullptr;
    go = ahead->gameObject();
    if (auto* v = go->GetComponent<VehicleController>()) return v;
  }
  return nullptr;
}

void Trailer::FixedUpdate() {
  auto* rb = GetComponent<engine::Rigidbody>();
  float dt = engine::Time::deltaTime();
  if (!rb || rb->isKinematic() || dt <= 0) return;
  float m = rb->mass();
  Vector3 f = transform()->forward();
  f.y = 0;
  // A trailer standing on end has no ground heading; world forward avoids dividing by zero.
  f = f.magnitude() > 1e-6f ? f.normalized() : Vector3::forward();
  Vector3 side{f.z, 0, -f.x};

  // Sideways grip at the axle, up to what the tyres hold.
  Vector3 at = rb->position() + f * axle;
  Vector3 r = at - rb->worldCenterOfMass();
  float rxn = r.x * side.z - r.z * side.x;
  float inertia = rb->inertia();
  // An off-centre push also turns the body, so it meets less than the full mass: with 6000 kg, a 3
  // m lever and inertia 54000, both terms are 1/6000 and the result is 3000 kg.
  float effective = 1 / (1 / m + (inertia > 1e-6f ? rxn * rxn / inertia : 0));
  float slip = Vector3::Dot(rb->GetPointVelocity(at), side);
  // The share resting on the hitch gives no grip here, since HitchLoadOn credits it to the body
  // ahead. With grip 0.85, hitchLoad 0.4, 6000 kg and 0.02 s, the axle holds about 600 N·s; slip
  // needing more leaves the trailer sliding.
  float budget = grip * (1 - engine::Clamp01(hitchLoad)) * m * kGravity * dt;
  float lateral = std::clamp(-slip * effective, -budget, budget);
  if (lateral != 0) rb->AddForceAtPosition(side * lateral, at, engine::ForceMode::kImpulse);

  // Rolling resistance and brakes, against the motion along the trailer only.
  VehicleController* truck = towingVehicle();
  float brake = truck ? truck->appliedBrake() : 0;
  float forward = Vector3::Dot(rb->velocity(), f);
  // Capping at the forward momentum lets braking stop the trailer but not reverse it.
  float impulse =
      std::min((rollingResistance * kGravity + brake * brakeDeceleration) * m * dt, std::fabs(forward) * m);
  if (impulse > 0 && forward != 0)
    rb->AddForce(f * (forward > 0 ? -impulse : impulse), engine::ForceMode::kImpulse);
}

}  // namespace kit
