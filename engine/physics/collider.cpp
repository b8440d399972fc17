/*
 * Collider components keep their shape settings here and pass the geometry to a ShapeBuilder when
 * Describe is called. Enabling a collider adds it to the physics world and disabling removes it.
 * Setters store the new value before calling ShapeChanged, which notifies the world or, when there
 * is none, only marks the collider dirty.
 */
#include "engine/physics/collider.h"

#include <utility>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
PhysicsWorld* World() {
  return Engine::Current()->FindSystem<PhysicsWorld>();
}
}  // namespace

Collider::~Collider() {
  // A collider still registered at this point has to leave the world, which would otherwise keep a
  // dangling pointer.
  if (registered_)
    if (PhysicsWorld* w = World()) w->RemoveCollider(this);
}

void Collider::OnEnable() {
  Engine::Current()->System<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* w = World()) w->ColliderDestroyed(this);
}

void Collider::ShapeChanged() {
  if (PhysicsWorld* w = World())
    w->ColliderChanged(this);
  else
    dirty_ = true;
}

void Collider::isTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::friction(float coefficient) {
  friction_ = coefficient < 0 ? 0 : coefficient;
  ShapeChanged();
}

void Collider::bounciness(float restitution) {
  // Clamped to 0..1, so 1.4 is stored as 1 and -0.2 as 0.
  bounciness_ = restitution < 0 ? 0 : restitution > 1 ? 1 : restitution;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // While the collider is dirty attached_ may be stale, so this getter can set off Prepare before
  // reading it.
  if (registered_ && dirty_)
    if (PhysicsWorld* w = World()) w->Prepare();
  return attached_;
}

void BoxCollider::center(Vector3 local) {
  center_ = local;
  ShapeChanged();
}
void BoxCollider::size(Vector3 local) {
  size_ = local;
  ShapeChanged();
}
void BoxCollider::Describe(detail::ShapeBuilder& builder) const {
  builder.Box(center_, size_);
}

void SphereCollider::center(Vector3 local) {
  center_ = local;
  ShapeChanged();
}
void SphereCollider::radius(float metres) {
  radius_ = metres;
  ShapeChanged();
}
void SphereCollider::Describe(detail::ShapeBuilder& builder) const {
  builder.Circle(center_, radius_);
}

void PolygonCollider::points(std::vector<Vector3> local) {
  points_ = std::move(local);
  ShapeChanged();
}
void PolygonCollider::Describe(detail::ShapeBuilder& builder) const {
  builder.Polygon(points_);
}

}  // namespace engine
