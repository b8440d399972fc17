// The Box2D world of one engine. Internal to engine/physics (and its tests and benchmark):
// game code uses Rigidbody, the colliders, the joints and Physics (physics.h).
// Created by the first body, collider or joint; stepped in the fixed step.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace engine {

class Collider;
class Joint;
class PhysicsWorld;
class Rigidbody;

namespace detail {

// A pose on the ground plane in Box2D terms: x = world x, y = world z, angle = -yaw (radians).
struct PlanarPose {
  float x = 0, y = 0, angle = 0;
};
// Yaw about world up in radians (positive turns +z towards +x), ignoring pitch and roll.
float YawRadians(Quaternion q);
PlanarPose PoseOf(const Transform& t);
// `world` expressed in the frame of `pose`.
b2Vec2 LocalPoint(const PlanarPose& pose, b2Vec2 world);

// Where a joint's bodies and anchors are when it is built.
struct JointFrame {
  b2Body* bodyA = nullptr;  // the connected body
  b2Body* bodyB = nullptr;  // the joint's own body
  b2Vec2 localAnchorA{0, 0};
  b2Vec2 localAnchorB{0, 0};
  float referenceAngle = 0;  // angle of B minus angle of A, radians
  float distance = 0;        // between the two world anchors, metres
  bool collideConnected = false;
};

// Turns one collider's outline into fixtures on its host body.
class ShapeBuilder {
 public:
  // A box of `size` (local x/z) about `center` (local).
  void Box(Vector3 center, Vector3 size);
  void Circle(Vector3 center, float radius);
  // A simple outline through local points; split into convex pieces where needed.
  void Polygon(const std::vector<Vector3>& points);

 private:
  friend class engine::PhysicsWorld;
  ShapeBuilder(const Collider& collider, b2Body* host, PlanarPose hostPose, const b2FixtureDef& def,
               std::vector<b2Fixture*>& out);
  b2Vec2 Local(Vector3 world) const;
  void AddConvex(const b2Vec2* points, int count);
  void Add(const b2Shape& shape);
  void Warn(const char* what) const;

  const Collider& collider_;
  b2Body* host_;
  PlanarPose hostPose_;
  b2FixtureDef def_;
  std::vector<b2Fixture*>& out_;
};

}  // namespace detail

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One Box2D step with everything around it (see physics.h for the order).
  void OnFixedStep(float dt) override;
  void OnObjectDestroyed(GameObject* object) override;

  // Registration, from the components' OnEnable / OnDisable. Each is harmless twice.
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);
  void AddCollider(Collider* collider);
  void RemoveCollider(Collider* collider);
  void ColliderChanged(Collider* collider);
  // Delivers the pending exits that name a collider about to be freed.
  void ColliderDestroyed(Collider* collider);
  void AddJoint(Joint* joint);
  void RemoveJoint(Joint* joint);
  void JointChanged(Joint* joint);

  // Builds the bodies, fixtures and joints added or changed since the last call. Cheap
  // when nothing changed; never call it from inside Box2D.
  void Prepare();
  // Moves bodies and colliders to transforms moved by code since the last step.
  void SyncTransforms();
  // Applies a body's mass, centre of mass and inertia to Box2D.
  void ApplyMass(Rigidbody* body);

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, bool hitTriggers);
  std::vector<Collider*> OverlapCircle(Vector3 center, float radius, bool hitTriggers);

  b2World& world() { return *world_; }
  size_t bodyCount() const { return bodies_.size(); }
  size_t colliderCount() const { return colliders_.size(); }

 private:
  struct Pair {
    Collider* a;  // the one created first
    Collider* b;
    bool trigger;
    b2Contact* contact;  // null for overlaps found by query; valid only right after the step
  };
  // One object hearing about one other collider.
  struct Key {
    GameObject* receiver;
    Collider* other;
    bool trigger;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct KeyState {
    Key key;
    bool announced;  // its enter has been delivered
    size_t pair;     // index into pairs_ when built after a step
    Collider* self;  // the receiver's collider in that pair
  };
  enum class EventKind { kTriggerEnter, kTriggerStay, kTriggerExit, kCollisionEnter };
  struct Event {
    EventKind kind;
    Key key;
    Collision collision;
  };

  void SortBodies();
  void CreateBody(Rigidbody* rb);
  void DestroyBody(Rigidbody* rb);
  Rigidbody* NearestBody(const Collider* c) const;
  void Rebuild(Collider* c);
  void DestroyFixtures(Collider* c);
  bool PoseMoved(const Collider* c) const;
  bool DropPairs(const Collider* c);
  void TryCreateJoint(Joint* j);
  void DestroyJoint(Joint* j);
  void DestroyJointsOf(const b2Body* body);
  void WakeAround(const b2AABB& box);
  void ApplyMoves(float dt);
  void WriteBack();
  void CollectPairs();
  void AddPair(Collider* a, Collider* b, bool trigger, b2Contact* contact);
  void Rekey(bool afterStep);
  Collision MakeCollision(const Pair& pair, Collider* self) const;
  b2Vec2 PreStepVelocity(const Collider* c, b2Vec2 point) const;
  void Dispatch();
  void Deliver(const Event& e);

  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;  // shared by every static collider

  std::vector<Rigidbody*> bodies_;  // parents before children, then by creation
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  uint64_t nextId_ = 1;
  bool pending_ = false;       // something waits for Prepare
  bool orderDirty_ = false;    // bodies_ needs sorting
  bool homesChanged_ = false;  // a collider moved to another body
  int groundSensors_ = 0;      // trigger fixtures on the static body

  std::vector<Pair> pairs_;  // touching now, sorted by collider creation
  std::vector<KeyState> keys_;
  std::unordered_map<Key, size_t, KeyHash> keyIndex_;
  std::vector<Event> queue_;
  size_t queueHead_ = 0;
};

}  // namespace engine
