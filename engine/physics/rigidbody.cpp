/*
 * Puts a Box2D body behind the engine's component interface: world x/z become Box2D x/y, and yaw
 * in degrees becomes a negated angle in radians. Settings are kept in fields, so they can be set
 * before the Box2D body exists, and are forwarded when there is one. Calls that need the body
 * itself go through Ready(), which has PhysicsWorld build it. Position and rotation moves are just
 * recorded here for PhysicsWorld to pick up in its step.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Can be null, which teardown and Ready() test for; OnEnable uses System<PhysicsWorld>() because
// it needs a reference.
PhysicsWorld* World() {
  return Engine::Current()->FindSystem<PhysicsWorld>();
}
b2Vec2 Planar(Vector3 v) {
  return b2Vec2(v.x, v.z);
}
// Box2D has no height, so velocities keep y = 0 while positions pass in the transform's y.
Vector3 Spatial(b2Vec2 v, float y = 0) {
  return {v.x, y, v.y};
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (registered_)
    if (PhysicsWorld* w = World()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  Engine::Current()->System<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveBody(this);
}

// Prepare() builds whatever is waiting, not just this body, and must not run inside Box2D; that
// rule passes to every method that calls Ready().
b2Body* Rigidbody::Ready() const {
  if (!registered_) return nullptr;
  if (!body_)
    if (PhysicsWorld* w = World()) w->Prepare();
  return body_;
}

void Rigidbody::isKinematic(bool kinematic) {
  // Without this return, a second switch to kinematic would overwrite the saved velocity with the
  // kinematic one.
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  b2Body* b = Ready();
  if (!b) return;
  // Box2D ends the body's contacts here, outside the step; the contact pairs are rebuilt
  // from the world after the next step, so no listener ever sees a spurious exit. Box2D
  // would only look for the new contacts at the end of the next step; setting the pose
  // makes it look at its start, so the overlap has no gap.
  if (kinematic) {
    resumeVelocity_ = Spatial(b->GetLinearVelocity());
    resumeAngular_ = -b->GetAngularVelocity() * kRadToDeg;
    b->SetType(b2_kinematicBody);
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetAngularVelocity(0);
  } else {
    b->SetType(b2_dynamicBody);
    // SetType makes Box2D recompute the mass from the fixtures, so the body's own mass has to be
    // applied again, after the type change.
    World()->ApplyMass(this);
    b->SetLinearVelocity(Planar(resumeVelocity_));
    b->SetAngularVelocity(-resumeAngular_ * kDegToRad);
    b->SetAwake(true);
  }
  b->SetTransform(b->GetPosition(), b->GetAngle());
}

void Rigidbody::mass(float kg) {
  // Written as a negated test so that NaN is refused too.
  if (!(kg > 0)) {
    Log::Warning("Rigidbody on \"" + name() + "\": mass must be above 0; kept " + std::to_string(mass_) +
                 " kg");
    return;
  }
  mass_ = kg;
  if (body_) World()->ApplyMass(this);
}

void Rigidbody::drag(float perSecond) {
  // With 0 as the first argument, std::max turns NaN into 0 as well as negatives.
  drag_ = std::max(0.0f, perSecond);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody::angularDrag(float perSecond) {
  angularDrag_ = std::max(0.0f, perSecond);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody::freezeRotation(bool freeze) {
  if (freeze == freezeRotation_) return;
  freezeRotation_ = freeze;
  if (!body_) return;
  // Box2D also zeroes the turning rate and recomputes the mass here, hence ApplyMass afterwards.
  body_->SetFixedRotation(freeze);
  World()->ApplyMass(this);
}

Vector3 Rigidbody::velocity() const {
  return body_ ? Spatial(body_->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::velocity(Vector3 v) {
  v.y = 0;
  // A velocity set while kinematic also replaces the one resumed on the switch back to dynamic.
  if (kinematic_) resumeVelocity_ = v;
  if (b2Body* b = Ready())
    b->SetLinearVelocity(Planar(v));
  else
    pendingVelocity_ = v;
}

float Rigidbody::angularVelocity() const {
  return body_ ? -body_->GetAngularVelocity() * kRadToDeg : pendingAngular_;
}

void Rigidbody::angularVelocity(float degreesPerSecond) {
  if (kinematic_) resumeAngular_ = degreesPerSecond;
  if (b2Body* b = Ready())
    b->SetAngularVelocity(-degreesPerSecond * kDegToRad);
  else
    pendingAngular_ = degreesPerSecond;
}

Vector3 Rigidbody::position() const {
  Vector3 p = transform()->position();
  return body_ ? Spatial(body_->GetPosition(), p.y) : p;
}

Vector3 Rigidbody::centerOfMass() const {
  if (body_) return Spatial(body_->GetLocalCenter());
  // Before the body exists the centre given by the colliders is unknown, so the origin stands in
  // for it.
  return customCenter_ ? Vector3{center_.x, 0, center_.z} : Vector3{};
}

void Rigidbody::centerOfMass(Vector3 local) {
  customCenter_ = true;
  center_ = local;
  if (body_) World()->ApplyMass(this);
}

void Rigidbody::ResetCenterOfMass() {
  customCenter_ = false;
  if (body_) World()->ApplyMass(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  Vector3 p = transform()->position();
  return body_ ? Spatial(body_->GetWorldCenter(), p.y) : p;
}

float Rigidbody::inertia() const {
  if (!body_) return 0;
  b2Vec2 c = body_->GetLocalCenter();
  // Box2D reports inertia about the body's origin; the parallel axis term is taken off. With mass
  // 2, a centre 3 m away and a reported 20, the result is 20 - 2 * 9 = 2.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  return body_ ? Spatial(body_->GetLinearVelocityFromWorldPoint(Planar(worldPoint))) : pendingVelocity_;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  b2Body* b = Ready();
  if (!b || kinematic_) return;
  b2Vec2 f = Planar(force);
  switch (mode) {
    case ForceMode::kForce:
      b->ApplyForceToCenter(f, true);
      break;
    case ForceMode::kAcceleration:
      // Multiplying by the mass cancels Box2D's division by it: 3 m/s² on 4 kg is applied as 12 N.
      // The `true` wakes a sleeping body.
      b->ApplyForceToCenter(mass_ * f, true);
      break;
    case ForceMode::kImpulse:
      b->ApplyLinearImpulseToCenter(f, true);
      break;
    case ForceMode::kVelocityChange:
      b->ApplyLinearImpulseToCenter(mass_ * f, true);
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  b2Body* b = Ready();
  if (!b || kinematic_) return;
  AddForce(Spatial(b2Mul(b->GetTransform().q, Planar(localForce))), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  b2Body* b = Ready();
  if (!b || kinematic_) return;
  b2Vec2 f = Planar(force), at = Planar(worldPosition);
  switch (mode) {
    case ForceMode::kForce:
      b->ApplyForce(f, at, true);
      break;
    case ForceMode::kAcceleration:
      // The mass cancels for the linear part alone; the turning caused by an off-centre point
      // still depends on the inertia.
      b->ApplyForce(mass_ * f, at, true);
      break;
    case ForceMode::kImpulse:
      b->ApplyLinearImpulse(f, at, true);
      break;
    case ForceMode::kVelocityChange:
      b->ApplyLinearImpulse(mass_ * f, at, true);
      break;
  }
}

void Rigidbody::AddTorque(float torque, ForceMode mode) {
  b2Body* b = Ready();
  if (!b || kinematic_) return;
  // Box2D turns counter-clockwise in its x/y plane, which is a negative yaw.
  float t = -torque;
  switch (mode) {
    case ForceMode::kForce:
      b->ApplyTorque(t, true);
      break;
    case ForceMode::kAcceleration:
      // 180 deg/s² with inertia 2 gives about -6.28 N·m. A frozen rotation has inertia 0, so no
      // torque results.
      b->ApplyTorque(t * kDegToRad * inertia(), true);
      break;
    case ForceMode::kImpulse:
      b->ApplyAngularImpulse(t, true);
      break;
    case ForceMode::kVelocityChange:
      b->ApplyAngularImpulse(t * kDegToRad * inertia(), true);
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  b2Body* b = Ready();
  if (!b || kinematic_) return;
  Vector3 center = worldCenterOfMass();
  float distance = Vector3::Distance(center, position);
  // A radius of 0 or less means no limit and no falloff.
  if (radius > 0 && distance > radius) return;
  // At 4 m with a radius of 10 the factor is 0.6. The distance includes height and ignores the
  // upward modifier.
  float falloff = radius > 0 ? 1 - distance / radius : 1;
  // For a body level with the explosion and 3 m away, a modifier of 4 gives a direction of 0.6
  // along the ground and 0.8 up, so 60% of the push remains.
  Vector3 dir = (center - (position - Vector3::up() * upwardsModifier)).normalized();
  AddForce(Vector3{dir.x, 0, dir.z} * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
  // While the body is switched off the request is dropped, not kept for later.
  if (!Ready()) return;
  moveTo_ = true;
  moveX_ = p.x;
  moveY_ = p.z;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (!Ready()) return;
  turnTo_ = true;
  turnAngle_ = -detail::YawRadians(rotation);
}

bool Rigidbody::IsSleeping() const {
  return body_ && !body_->IsAwake();
}

void Rigidbody::WakeUp() {
  if (b2Body* b = Ready()) b->SetAwake(true);
}

}  // namespace engine
