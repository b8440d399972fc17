// Rigid-body physics on the ground plane: what contact handlers receive, and the queries.
//
// The world is top-down and has no gravity: Box2D's x is world x, Box2D's y is world z, and
// a body's angle is the yaw of its transform about world y (a positive yaw turns +z towards
// +x, so the Box2D angle is minus the yaw). One Box2D unit is one metre. Heights (y) are
// kept from the transforms and never simulated.
//
// The world steps once per fixed step (see the frame order in engine/engine.h), after
// FixedUpdate. Each step:
//   1. trigger exits left over from colliders switched off since the last step are delivered
//   2. bodies, fixtures and joints added or changed since the last step are built
//   3. transforms moved by code since the last step move their bodies (a teleport, keeping
//      the velocity) and their static or child colliders
//   4. pending MovePosition/MoveRotation calls become one step of velocity (kinematic bodies)
//   5. Box2D steps; each body then writes its x/z and yaw back to its transform, keeping y
//   6. contact events are delivered, never from inside Box2D: OnTriggerEnter / OnTriggerStay /
//      OnTriggerExit and OnCollisionEnter
// Handlers may change anything (velocity, kinematic flag, colliders, joints, activation):
// the changes apply to the next step.
//
// Who hears a contact: every enabled component of the collider's object, and of its body's
// object when that is a different object (a collider on a child object without a body of
// its own belongs to the nearest parent body). An object hears each other collider once:
// a body whose two colliders lie in the same trigger gets one enter, stays while either
// overlaps, and one exit when the last one leaves.
//
// Trigger events: enter in the step the overlap begins, stay in each later step while it
// lasts, exit in the step it ends. A collider switched off (disabled, its object deactivated,
// or its body switched off) leaves its contacts at once; the exits this causes are delivered
// at the next delivery point: later in the same delivery when a contact handler switched it
// off, else at the start of the next step (so not while the time scale is 0). A destroyed
// collider's exits are delivered as it is destroyed (at the end of the frame), while it can
// still be read. Everything a step found is reported: when a handler switches a checkpoint
// off on its enter, the truck still hears its own enter, then the exit. Switching a trigger
// on again around a body is a new crossing (a new enter). OnCollisionEnter comes once per
// touching pair and again only after the two have come apart.
//
// Kinematic bodies meet dynamic bodies, and triggers of any body; two colliders neither of
// which is on a dynamic body never collide (no OnCollisionEnter between a kinematic car and
// a static wall), as in common game engines.
//
// Box2D moves a body at most 2 m per step: 100 m/s (360 km/h) at the default 0.02 s step.
#pragma once

#include <array>
#include <limits>
#include <vector>

#include "engine/math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;         // world position; y is the receiving collider's height
  Vector3 normal;        // unit, on the ground plane, pointing from the other collider towards this one
  float separation = 0;  // metres; negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives, seen from the receiving object.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;    // the other collider's transform
  // The other side's velocity minus this side's at the first contact point, as they met
  // (before the step resolved the impact), in m/s.
  Vector3 relativeVelocity;
  int contactCount = 0;
  std::array<ContactPoint, 2> contacts{};

  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the hit collider's body, null for a static collider
  Vector3 point;                   // y is the ray origin's height
  Vector3 normal;                  // unit, on the ground plane
  float distance = 0;              // metres along the ray
};

struct Physics {
  // Casts a ray along the ground plane (y is ignored) from `origin` and fills `hit` (when
  // given) with the nearest collider within `maxDistance` metres. Triggers are skipped unless
  // `hitTriggers`. Sees the world as of the last step plus colliders added since; call
  // SyncTransforms first to see transforms moved since the last step. Safe at any time.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr,
                      float maxDistance = std::numeric_limits<float>::infinity(), bool hitTriggers = false);
  // Colliders whose shape overlaps the circle (metres, y ignored), in creation order.
  static std::vector<Collider*> OverlapCircle(Vector3 center, float radius, bool hitTriggers = false);
  // Moves bodies and colliders to transforms moved by code since the last step, now
  // instead of at the next step. Calling it twice is harmless.
  static void SyncTransforms();
};

}  // namespace engine
