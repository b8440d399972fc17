// A rigid body on the ground plane (see physics.h for the world's conventions). Colliders on
// its object and on child objects without a body of their own give it its shape.
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  kForce,          // N (torque N·m), applied over the next step
  kAcceleration,   // m/s² (torque deg/s²) whatever the mass, over the next step
  kImpulse,        // N·s (torque N·m·s), at once
  kVelocityChange  // m/s (torque deg/s) whatever the mass, at once
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  // Kinematic bodies ignore forces and contacts and move only by their velocity, by
  // MovePosition/MoveRotation or by their transform; they push dynamic bodies. Switching
  // a dynamic body to kinematic stops it where it is; switching it back resumes the
  // velocity it had then. Takes effect at once; setting the same value is harmless.
  bool isKinematic() const { return kinematic_; }
  void isKinematic(bool kinematic);

  // Kilograms (default 1), whatever the size of the colliders; they only place the centre
  // of mass and the rotational inertia. Triggers add nothing. A value <= 0 is logged and ignored.
  float mass() const { return mass_; }
  void mass(float kg);
  // Linear damping per second (>= 0, default 0): the velocity shrinks by 1 / (1 + dt * drag)
  // each step. Changeable at any time.
  float drag() const { return drag_; }
  void drag(float perSecond);
  // Angular damping per second (>= 0, default 0.05).
  float angularDrag() const { return angularDrag_; }
  void angularDrag(float perSecond);
  // Keeps the body from turning (infinite rotational inertia). Default off.
  bool freezeRotation() const { return freezeRotation_; }
  void freezeRotation(bool freeze);

  // World velocity in m/s (y is always 0 when read and ignored when set). Reads the value
  // the last step left; a body switched off and on again starts at rest.
  Vector3 velocity() const;
  void velocity(Vector3 metresPerSecond);
  // Turning rate about world up in degrees per second; positive turns like a positive yaw.
  float angularVelocity() const;
  void angularVelocity(float degreesPerSecond);

  // The body's world position as physics sees it (y from the transform).
  Vector3 position() const;
  // Local centre of mass (x/z; y ignored). Setting it overrides the one the colliders give.
  Vector3 centerOfMass() const;
  void centerOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Rotational inertia about the centre of mass, kg·m².
  float inertia() const;
  // Velocity of the body at a world point, m/s.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // Forces act on dynamic bodies only (kinematic ones ignore them). kForce and kAcceleration
  // accumulate until the next step, so apply them in FixedUpdate each step; the impulse
  // modes change the velocity at once. Each call adds; none is undone by another.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::kForce);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::kForce);
  void AddTorque(float torque, ForceMode mode = ForceMode::kForce);
  // An explosion at `position` within `radius` metres, falling off linearly with the distance
  // to the centre of mass. There is no height to lift a body in: as in 3D engines the
  // upward modifier lowers the apparent centre by that many metres, and only the part of
  // the push along the ground acts, so a larger modifier pushes nearby bodies less.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::kForce);

  // Kinematic driving: the body reaches the pose at the end of the next step, moving there
  // with the matching velocity so it pushes what is in the way (a move over 2 m teleports).
  // Dynamic bodies are teleported at the next step. The last call before a step wins.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  b2Body* Ready() const;  // the Box2D body, built on demand; null while switched off

  bool kinematic_ = false;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool customCenter_ = false;
  Vector3 center_;

  // World bookkeeping (owned by PhysicsWorld).
  b2Body* body_ = nullptr;
  bool registered_ = false;
  uint64_t id_ = 0;
  Vector3 pendingVelocity_;   // set before the body exists
  float pendingAngular_ = 0;  // deg/s
  Vector3 resumeVelocity_;    // to carry on with when back to dynamic
  float resumeAngular_ = 0;
  uint64_t chainHash_ = 0;  // transform versions up the parent chain when last synced
  float writtenX_ = 0, writtenY_ = 0, writtenAngle_ = 0;  // Box2D pose last written to the transform
  bool moveTo_ = false, turnTo_ = false;
  float moveX_ = 0, moveY_ = 0, turnAngle_ = 0;
  bool restoreVelocity_ = false;
  float ownVx_ = 0, ownVy_ = 0, ownW_ = 0;  // kinematic velocity to restore after a MovePosition step
  float preVx_ = 0, preVy_ = 0, preW_ = 0;  // velocity at the start of the last step
  bool massDirty_ = false;
  int sensorFixtures_ = 0;
  int depth_ = 0;
};

}  // namespace engine
