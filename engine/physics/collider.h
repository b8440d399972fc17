// Collider shapes on the ground plane (see physics.h for the world's conventions). A collider
// moves with the body of its own object or, failing that, of the nearest parent; with no
// body up the chain it is static. Shapes are scaled by the object's world scale (x and z),
// read whenever the shape is built: when the collider is switched on, changed, reparented,
// or its static or child transform is moved.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
class ShapeBuilder;
}

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports overlaps and pushes nothing. Takes effect at the next step.
  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool trigger);
  // Coulomb friction coefficient (two colliders use the geometric mean of theirs). Default 0.2.
  float friction() const { return friction_; }
  void friction(float coefficient);
  // Restitution 0..1 (the larger of the two colliders' is used). Default 0.
  float bounciness() const { return bounciness_; }
  void bounciness(float restitution);

  // The body this collider moves with, or null while it is static or switched off.
  Rigidbody* attachedRigidbody() const;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Subclasses call this when their shape changes; the fixtures are rebuilt before the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  virtual void Describe(detail::ShapeBuilder& builder) const = 0;

  bool isTrigger_ = false;
  float friction_ = 0.2f;
  float bounciness_ = 0;

  // World bookkeeping (owned by PhysicsWorld).
  bool registered_ = false;
  bool dirty_ = true;
  uint64_t id_ = 0;
  std::vector<b2Fixture*> fixtures_;
  b2Body* host_ = nullptr;
  Rigidbody* attached_ = nullptr;
  uint64_t chainHash_ = 0;
  float builtX_ = 0, builtZ_ = 0, builtAngle_ = 0, builtScaleX_ = 1, builtScaleZ_ = 1;
};

// A box: `size` in local x and z (y ignored), centred on `center` (local).
class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void center(Vector3 local);
  Vector3 size() const { return size_; }
  void size(Vector3 local);

 private:
  void Describe(detail::ShapeBuilder& builder) const override;
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

// A circle of `radius` metres (scaled by the larger of the x and z scales) about `center`.
class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void center(Vector3 local);
  float radius() const { return radius_; }
  void radius(float metres);

 private:
  void Describe(detail::ShapeBuilder& builder) const override;
  Vector3 center_;
  float radius_ = 0.5f;
};

// A simple polygon through local points (x/z, y ignored), in either winding. Concave
// outlines and outlines of more than eight corners are split into convex pieces; a
// degenerate outline builds nothing and logs a warning.
class PolygonCollider final : public Collider {
 public:
  const std::vector<Vector3>& points() const { return points_; }
  void points(std::vector<Vector3> local);

 private:
  void Describe(detail::ShapeBuilder& builder) const override;
  std::vector<Vector3> points_;
};

}  // namespace engine
