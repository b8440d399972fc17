/*
 * Simulates the ground plane of a 3D scene with Box2D: world x and z become Box2D x and y, and yaw
 * changes sign on the way. Added or changed components are marked dirty, and Prepare later builds
 * bodies, then fixtures, then mass, then joints, as later stages use what earlier ones made. A
 * fixed step delivers waiting events, pulls in transform edits, steps Box2D, writes poses back,
 * gathers touching pairs and queues contact events from how they differ from the pairs known
 * before. Hashes of transform chains let the world tell edits by others from its own writes.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Calls the contact hooks, which components keep protected.
class ContactDispatch {
 public:
  static void TriggerEnter(Component* c, Component* other) { c->OnTriggerEnter(other); }
  static void TriggerStay(Component* c, Component* other) { c->OnTriggerStay(other); }
  static void TriggerExit(Component* c, Component* other) { c->OnTriggerExit(other); }
  static void CollisionEnter(Component* c, const Collision& collision) { c->OnCollisionEnter(collision); }
};

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Differences below this (metres, radians) are float noise from going through the hierarchy.
constexpr float kPoseEpsilon = 1e-4f;
// Box2D caps travel at 2 m and turning at a quarter turn per step; kinematic moves beyond
// these would silently fall short, so they teleport instead.
constexpr float kMaxMoveStep = 1.9f;
constexpr float kMaxTurnStep = 1.5f;
// Caps the ray so that an infinite maxDistance still gives Box2D a finite end point.
constexpr float kMaxRayLength = 1e5f;
// Compared with half sizes, so a box side must be longer than one b2_linearSlop.
constexpr float kMinExtent = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-4f;
constexpr float kPi = 3.14159265358979323846f;

// Each step can be undone, so two different inputs cannot give the same output from a single call.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Changes whenever a transform from `t` up to (not including) `stop` is written or reparented.
// Only compared for equality, so hashing addresses does not make runs differ.
uint64_t ChainHash(const Transform* t, const Transform* stop) {
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  // Address and version go in one after the other, so the order of ancestors counts as well. When
  // t is stop itself the loop does not run and the bare seed comes back, so writes to stop do not
  // alter the hash.
  for (; t && t != stop; t = t->parent()) {
    h = Mix(h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t)));
    h = Mix(h ^ t->version());
  }
  return h;
}

// Subtracts the nearest whole number of turns, leaving a value from -pi to pi: 3.5 becomes about
// -2.783.
float WrapAngle(float a) {
  return std::remainder(a, 2 * kPi);
}

// Valid for fixtures of this world because Rebuild puts the collider's address into the definition
// that they are all created from.
Collider* FromFixture(b2Fixture* f) {
  return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

bool IsAncestorOrSelf(const Transform* ancestor, const Transform* t) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

float Cross(b2Vec2 a, b2Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Shoelace sum: positive for counter-clockwise corners, negative for clockwise ones. The square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const b2Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i)
    a += Cross(p[i], p[(i + 1) % n]);
  return 0.5f * a;
}

// Needs a, b, c counter-clockwise; for a clockwise triangle it is false for any point. Points
// exactly on an edge count as outside.
bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return Cross(b - a, p - a) > 0 && Cross(c - b, p - b) > 0 && Cross(a - c, p - c) > 0;
}

Vector3 ToVector3(b2Vec2 v, float y = 0) {
  return {v.x, y, v.y};
}

// False while a component is registered but about to hear that it is switched off (its
// object is being deactivated or destroyed and the hooks have not reached it yet).
bool InWorld(const Component* c) {
  return c->isActiveAndEnabled() && c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyed();
}

// Wraps a lambda as a Box2D query callback. Box2D selects fixtures by bounding box, so a caller
// that needs real contact must test the shapes itself. Returning true keeps the query going.
template <class F>
class AabbQuery final : public b2QueryCallback {
 public:
  explicit AabbQuery(F f) : fn_(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override {
    fn_(fixture);
    return true;
  }

 private:
  F fn_;
};

}  // namespace

// ---- poses ---------------------------------------------------------------------------

namespace detail {

// Zero when the turned forward vector points along +z, pi/2 along +x. The length check avoids
// atan2 on a vector that is almost vertical, where the angle would be noise.
float YawRadians(Quaternion q) {
  Vector3 f = q * Vector3::forward();
  if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z);
  // Facing straight up or down: the right vector still lies in the ground plane.
  Vector3 r = q * Vector3::right();
  return std::atan2(-r.z, r.x);
}

// Yaw turns z towards x, while a Box2D angle turns x towards y, which is world z here; hence the
// minus. Yaw pi/2 gives angle -pi/2, which turns the planar forward (0,1) into (1,0), that is +x.
PlanarPose PoseOf(const Transform& t) {
  Vector3 p = t.position();
  return {p.x, p.z, -YawRadians(t.rotation())};
}

// Undoes the position, then the rotation. For a pose at (2,0) with angle pi/2, the world point
// (2,1) becomes (0,1) and then (1,0). Scale plays no part, so callers must apply it to the shape
// beforehand.
b2Vec2 LocalPoint(const PlanarPose& pose, b2Vec2 world) {
  return b2MulT(b2Rot(pose.angle), world - b2Vec2(pose.x, pose.y));
}

// ---- shapes --------------------------------------------------------------------------

ShapeBuilder::ShapeBuilder(const Collider& collider, b2Body* host, PlanarPose hostPose,
                           const b2FixtureDef& def, std::vector<b2Fixture*>& out)
    : collider_(collider), host_(host), hostPose_(hostPose), def_(def), out_(out) {}

b2Vec2 ShapeBuilder::Local(Vector3 world) const {
  return LocalPoint(hostPose_, b2Vec2(world.x, world.z));
}

void ShapeBuilder::Warn(const char* what) const {
  Log::Warning(std::string("Collider on \"") + collider_.name() + "\" " + what +
               "; it collides with nothing");
}

// Box2D clones the shape, so callers may pass one from the stack. The definition is copied because
// its shape pointer would otherwise dangle after the call. Recording the fixture in out_ is what
// lets DestroyFixtures free it later.
void ShapeBuilder::Add(const b2Shape& shape) {
  b2FixtureDef def = def_;
  def.shape = &shape;
  out_.push_back(host_->CreateFixture(&def));
}

void ShapeBuilder::Box(Vector3 center, Vector3 size) {
  const Transform& t = *collider_.transform();
  Vector3 s = t.lossyScale();
  // Half extents, as SetAsBox expects. The absolute value covers mirrored objects: size 2 at scale
  // -3 gives 3.
  float hx = std::fabs(size.x * s.x) * 0.5f, hy = std::fabs(size.z * s.z) * 0.5f;
  // Written as a negated "greater than" so that NaN sizes are turned away too.
  if (!(hx > kMinExtent && hy > kMinExtent)) return Warn("has a box without area");
  b2PolygonShape shape;
  // Box2D wants centre and angle relative to the host body, so the host's angle is taken off the
  // collider's own.
  shape.SetAsBox(hx, hy, Local(t.TransformPoint(center)), -YawRadians(t.rotation()) - hostPose_.angle);
  Add(shape);
}

void ShapeBuilder::Circle(Vector3 center, float radius) {
  const Transform& t = *collider_.transform();
  Vector3 s = t.lossyScale();
  // A Box2D circle cannot be stretched, so the larger ground scale wins: radius 0.5 at scales 2
  // and 3 becomes 1.5.
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
  if (!(r > kMinExtent)) return Warn("has a circle without area");
  b2CircleShape shape;
  shape.m_p = Local(t.TransformPoint(center));
  shape.m_radius = r;
  Add(shape);
}

void ShapeBuilder::AddConvex(const b2Vec2* points, int count) {
  // Box2D asserts on polygons that collapse to a line. A sliver is dropped without a warning
  // because the other pieces of the same outline still stand.
  if (std::fabs(SignedArea(points, count)) < kMinArea) return;
  b2PolygonShape shape;
  shape.Set(points, count);
  Add(shape);
}

// Projects the outline into the host's frame, cleans it up, orders it counter-clockwise and cuts
// it into convex pieces, since a Box2D polygon is convex and has at most b2_maxPolygonVertices
// corners.
void ShapeBuilder::Polygon(const std::vector<Vector3>& points) {
  const Transform& t = *collider_.transform();
  std::vector<b2Vec2> p;
  const float weld = b2_linearSlop;
  for (Vector3 v : points) {
    b2Vec2 q = Local(t.TransformPoint(v));
    // Welds a corner to the one before it when they are within b2_linearSlop, as such short edges
    // upset Box2D's hull building.
    if (p.empty() || b2DistanceSquared(q, p.back()) > weld * weld) p.push_back(q);
  }
  // An outline that repeats its first corner at the end, such as A B C A, becomes A B C. Keeping
  // at least one point lets a fully collapsed outline reach the area warning.
  while (p.size() > 1 && b2DistanceSquared(p.front(), p.back()) <= weld * weld)
    p.pop_back();
  // Collinear corners add nothing and would stall the ear clipping below.
  for (size_t i = 0; p.size() >= 3 && i < p.size();) {
    b2Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
    // Dividing by both lengths would give the sine of the turn, so the tolerance does not depend
    // on the size of the polygon. Corners that fold straight back also match.
    if (std::fabs(Cross(b - a, c - b)) <= 1e-6f * (b - a).Length() * (c - b).Length()) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      // Removing a corner changes the turn at both neighbours, including ones already passed, so
      // the scan starts over.
      i = 0;
    } else {
      ++i;
    }
  }
  int n = static_cast<int>(p.size());
  if (n < 3 || std::fabs(SignedArea(p.data(), n)) < kMinArea) return Warn("has a polygon without area");
  // The turn tests, the ear test and InTriangle below all read a positive cross product as a left
  // turn, which needs counter-clockwise order.
  if (SignedArea(p.data(), n) < 0) std::reverse(p.begin(), p.end());

  bool convex = true;
  for (int i = 0; i < n && convex; ++i)
    convex = Cross(p[static_cast<size_t>((i + 1) % n)] - p[static_cast<size_t>(i)],
                   p[static_cast<size_t>((i + 2) % n)] - p[static_cast<size_t>((i + 1) % n)]) > 0;
  if (convex) {
    // A fan of pieces of up to eight corners around the first one.
    for (int first = 1; first < n - 1; first += b2_maxPolygonVertices - 2) {
      b2Vec2 piece[b2_maxPolygonVertices];
      int count = 0;
      // The step of b2_maxPolygonVertices - 2 makes neighbouring pieces share an edge from corner
      // 0. With a limit of eight, ten corners give 0 to 7 and then 0, 7, 8, 9.
      piece[count++] = p[0];
      for (int i = first; i < n && count < b2_maxPolygonVertices; ++i)
        piece[count++] = p[static_cast<size_t>(i)];
      AddConvex(piece, count);
    }
    return;
  }
  // Ear clipping into triangles.
  std::vector<size_t> ring(p.size());
  // Holds the indices of corners not yet clipped; p itself stays as it is. A six-corner L loses
  // three ears here and ends with one last triangle, four pieces in all.
  std::iota(ring.begin(), ring.end(), size_t{0});
  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size() && !clipped; ++i) {
      size_t m = ring.size();
      b2Vec2 a = p[ring[(i + m - 1) % m]], b = p[ring[i]], c = p[ring[(i + 1) % m]];
      // A right turn or a straight corner cannot be an ear.
      if (Cross(b - a, c - b) <= 0) continue;
      bool blocked = false;
      for (size_t j = 0; j < m && !blocked; ++j) {
        size_t k = ring[j];
        if (k == ring[(i + m - 1) % m] || k == ring[i] || k == ring[(i + 1) % m]) continue;
        blocked = InTriangle(p[k], a, b, c);
      }
      // Another corner inside means the triangle would cover ground outside the polygon.
      if (blocked) continue;
      b2Vec2 tri[3] = {a, b, c};
      AddConvex(tri, 3);
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      // Ends the scan so that the next pass starts on the shorter ring.
      clipped = true;
    }
    // A full pass without an ear would repeat forever, so the loop gives up here. Triangles added
    // so far stay on the body.
    if (!clipped) return Warn("has a self-crossing polygon (only part of it was built)");
  }
  b2Vec2 tri[3] = {p[ring[0]], p[ring[1]], p[ring[2]]};
  AddConvex(tri, 3);
}

}  // namespace detail

using detail::PlanarPose;
using detail::PoseOf;

// ---- the world -----------------------------------------------------------------------

size_t PhysicsWorld::KeyHash::operator()(const Key& k) const {
  uint64_t h = Mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(k.receiver)));
  h = Mix(h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(k.other)));
  // Sets the trigger and collision keys of the same two objects apart by flipping the lowest bit.
  return static_cast<size_t>(h ^ (k.trigger ? 1u : 0u));
}

// No gravity, since it would pull at right angles to the simulated plane. The ground is a static
// body at the origin that hosts colliders without a Rigidbody, so its local frame is the world
// frame.
PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
}

// The Box2D objects go away with world_, so components that live longer must not keep pointers to
// them.
PhysicsWorld::~PhysicsWorld() {
  // Components unregister as the engine destroys its objects, before the systems go.
  for (Rigidbody* rb : bodies_)
    rb->body_ = nullptr, rb->registered_ = false;
  for (Collider* c : colliders_)
    c->fixtures_.clear(), c->host_ = nullptr, c->registered_ = false;
  for (Joint* j : joints_)
    j->joint_ = nullptr, j->registered_ = false;
}

// ---- registration --------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  // The id is given once and kept when the component is switched off and on. Sorting by it gives
  // the same order in each run, which sorting by address would not.
  if (!rb->id_) rb->id_ = nextId_++;
  bodies_.push_back(rb);
  // The body itself is created at the next Prepare.
  orderDirty_ = pending_ = true;
  // Colliders below it move onto it; joints waiting for it can be built.
  for (Collider* c : colliders_)
    if (IsAncestorOrSelf(rb->transform(), c->transform())) c->dirty_ = true;
  for (Joint* j : joints_)
    if (!j->joint_) j->dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (!rb->registered_) return;
  rb->registered_ = false;
  // Off the list and unregistered, the body is passed over by NearestBody, so its colliders move
  // to an outer body or to the ground at the next Prepare.
  std::erase(bodies_, rb);
  if (rb->body_) DestroyBody(rb);
  // A body switched on again starts at rest.
  rb->pendingVelocity_ = rb->resumeVelocity_ = {};
  rb->pendingAngular_ = rb->resumeAngular_ = 0;
  rb->moveTo_ = rb->turnTo_ = rb->restoreVelocity_ = false;
  pending_ = true;
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  if (!c->id_) c->id_ = nextId_++;
  c->dirty_ = true;
  colliders_.push_back(c);
  pending_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  std::erase(colliders_, c);
  // Must come before attached_ is cleared: it uses attached_ to lower the sensor count and to mark
  // the mass for recomputing.
  DestroyFixtures(c);
  c->attached_ = nullptr;
  c->dirty_ = true;
  // Rekeying at once queues the trigger exits for overlaps that ended with this collider, without
  // waiting for a step.
  if (DropPairs(c)) Rekey(false);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  c->dirty_ = true;
  if (c->registered_) pending_ = true;
}

// Queued events hold a raw pointer to the collider, so they are taken out before it dies. Exits
// are delivered now, while handlers can still look at it; enters, stays and collisions are
// dropped. Delivery waits for the end of the scan because handlers may change queue_.
void PhysicsWorld::ColliderDestroyed(Collider* c) {
  std::vector<Event> now;
  for (size_t i = queueHead_; i < queue_.size();) {
    if (queue_[i].key.other == c) {
      now.push_back(std::move(queue_[i]));
      queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (const Event& e : now)
    if (e.kind == EventKind::kTriggerExit) Deliver(e);
}

void PhysicsWorld::OnObjectDestroyed(GameObject* object) {
  // Starts at queueHead_ because entries before it are already delivered. Erasing behind the head
  // leaves Dispatch's position valid.
  for (size_t i = queueHead_; i < queue_.size();) {
    if (queue_[i].key.receiver == object)
      queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->registered_) return;
  j->registered_ = true;
  j->dirty_ = true;
  joints_.push_back(j);
  pending_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (!j->registered_) return;
  j->registered_ = false;
  std::erase(joints_, j);
  DestroyJoint(j);
}

void PhysicsWorld::JointChanged(Joint* j) {
  if (!j->registered_) return;
  // Settings are applied by building the Box2D joint anew, which TryCreateJoint does at the next
  // Prepare.
  DestroyJoint(j);
  j->dirty_ = true;
  pending_ = true;
}

// ---- building ------------------------------------------------------------------------

void PhysicsWorld::SortBodies() {
  if (!orderDirty_) return;
  orderDirty_ = false;
  for (Rigidbody* rb : bodies_) {
    rb->depth_ = 0;
    for (const Transform* t = rb->transform()->parent(); t; t = t->parent())
      ++rb->depth_;
  }
  // Parents first, so a child body is written after the parent that drags it along.
  std::sort(bodies_.begin(), bodies_.end(), [](const Rigidbody* a, const Rigidbody* b) {
    // Ids break ties between bodies of equal depth, so the order is repeatable.
    return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->id_ < b->id_;
  });
}

// Builds what has been marked since the last call. Bodies come first because fixtures and joints
// need them, and mass comes after fixtures because it is summed from them.
void PhysicsWorld::Prepare() {
  if (!pending_) return;
  // Cleared before the work, as a rebuild may set it again through DestroyFixtures and that
  // request must survive for the next call.
  pending_ = false;
  SortBodies();
  for (Rigidbody* rb : bodies_)
    if (!rb->body_) CreateBody(rb);
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->dirty_) Rebuild(colliders_[i]);
  for (Rigidbody* rb : bodies_)
    if (rb->massDirty_) ApplyMass(rb);
  for (Joint* j : joints_)
    if (j->dirty_) TryCreateJoint(j);
  // Contact receivers depend on which body a collider belongs to, so a new home changes the keys
  // even when no pair has changed.
  if (homesChanged_) {
    homesChanged_ = false;
    Rekey(false);
  }
}

void PhysicsWorld::CreateBody(Rigidbody* rb) {
  if (!InWorld(rb)) return;
  PlanarPose p = PoseOf(*rb->transform());
  b2BodyDef def;
  def.type = rb->kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.position.Set(p.x, p.y);
  def.angle = p.angle;
  def.linearVelocity.Set(rb->pendingVelocity_.x, rb->pendingVelocity_.z);
  // Degrees per second around the up axis become radians per second with the opposite sign: 90
  // becomes about -1.571.
  def.angularVelocity = -rb->pendingAngular_ * kDegToRad;
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.fixedRotation = rb->freezeRotation_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = world_->CreateBody(&def);
  if (rb->kinematic_) {
    rb->resumeVelocity_ = rb->pendingVelocity_;
    rb->resumeAngular_ = rb->pendingAngular_;
  }
  // The starting pose counts as already written. WriteBack then stays idle until Box2D moves the
  // body, and SyncTransforms until someone edits the chain.
  rb->writtenX_ = p.x;
  rb->writtenY_ = p.y;
  rb->writtenAngle_ = p.angle;
  rb->chainHash_ = ChainHash(rb->transform(), nullptr);
  rb->massDirty_ = true;
  rb->sensorFixtures_ = 0;
}

// Takes joints and colliders off the body before Box2D frees it. Pairs must go as well, since
// their contacts die with the body; a single Rekey at the end then queues the exits for all its
// colliders.
void PhysicsWorld::DestroyBody(Rigidbody* rb) {
  b2Body* body = rb->body_;
  DestroyJointsOf(body);
  bool dropped = false;
  for (Collider* c : colliders_) {
    if (c->host_ != body) continue;
    // Box2D frees the fixtures with the body; the collider finds a new home at the next Prepare.
    c->fixtures_.clear();
    c->host_ = nullptr;
    c->attached_ = nullptr;
    c->dirty_ = true;
    dropped |= DropPairs(c);
  }
  world_->DestroyBody(body);
  rb->body_ = nullptr;
  rb->sensorFixtures_ = 0;
  pending_ = true;
  if (dropped) Rekey(false);
}

// Starts at the collider's own object, so a body there wins over one further up. Bodies that are
// switched off are passed over, and null means the ground.
Rigidbody* PhysicsWorld::NearestBody(const Collider* c) const {
  for (const Transform* t = c->transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->registered_ && InWorld(rb))
      return rb;
  return nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider* c) {
  if (!c->host_) return;
  for (b2Fixture* f : c->fixtures_) {
    // The counters must match the live sensor fixtures, because CollectPairs uses them to skip
    // overlap queries. They are lowered while the fixture can still be asked.
    if (f->IsSensor()) {
      if (c->host_ == ground_)
        --groundSensors_;
      else if (c->attached_)
        --c->attached_->sensorFixtures_;
    }
    c->host_->DestroyFixture(f);
  }
  c->fixtures_.clear();
  if (c->attached_) {
    c->attached_->massDirty_ = true;
    pending_ = true;
  }
  // attached_ is left in place so that Rebuild can compare the old home with the new one.
  c->host_ = nullptr;
}

void PhysicsWorld::Rebuild(Collider* c) {
  // Switched off but not yet told (its object is being deactivated or destroyed).
  if (!InWorld(c)) return;
  Rigidbody* home = NearestBody(c);
  // Leaves dirty_ set, so a later Prepare tries again once the body exists.
  if (home && !home->body_) return;
  DestroyFixtures(c);
  if (home != c->attached_) homesChanged_ = true;
  c->attached_ = home;
  c->host_ = home ? home->body_ : ground_;
  PlanarPose hostPose = home ? PoseOf(*home->transform()) : PlanarPose{};

  b2FixtureDef def;
  def.friction = c->friction_;
  def.restitution = c->bounciness_;
  def.isSensor = c->isTrigger_;
  def.density = c->isTrigger_ ? 0.0f : 1.0f;  // triggers carry no mass
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  detail::ShapeBuilder builder(*c, c->host_, hostPose, def, c->fixtures_);
  // The collider describes its shapes to the builder, which appends the finished fixtures to
  // fixtures_.
  c->Describe(builder);

  if (c->isTrigger_) {
    int n = static_cast<int>(c->fixtures_.size());
    if (home)
      home->sensorFixtures_ += n;
    else
      groundSensors_ += n;
  }
  // Remembers the pose relative to the host and the scale the shapes were built with; PoseMoved
  // compares against these. The chain hash stops short of the body's transform, so a moving body
  // does not make its colliders look edited.
  PlanarPose own = PoseOf(*c->transform());
  b2Vec2 rel = detail::LocalPoint(hostPose, b2Vec2(own.x, own.y));
  c->builtX_ = rel.x;
  c->builtZ_ = rel.y;
  c->builtAngle_ = own.angle - hostPose.angle;
  Vector3 scale = c->transform()->lossyScale();
  c->builtScaleX_ = scale.x;
  c->builtScaleZ_ = scale.z;
  c->chainHash_ = ChainHash(c->transform(), home ? home->transform() : nullptr);
  c->dirty_ = false;

  if (home) {
    home->massDirty_ = true;
    home->body_->SetAwake(true);
  } else if (!c->fixtures_.empty()) {
    // A sleeping body never notices a fixture appearing around it.
    b2AABB box = c->fixtures_.front()->GetAABB(0);
    for (b2Fixture* f : c->fixtures_)
      box.Combine(f->GetAABB(0));
    WakeAround(box);
  }
}

// True when the shapes no longer fit the transform on the ground plane; height is ignored.
// Wrapping the angle matters near half a turn: 3.14 against -3.14 is a change of about 0.003, not
// 6.28.
bool PhysicsWorld::PoseMoved(const Collider* c) const {
  PlanarPose hostPose = c->attached_ ? PoseOf(*c->attached_->transform()) : PlanarPose{};
  PlanarPose own = PoseOf(*c->transform());
  b2Vec2 rel = detail::LocalPoint(hostPose, b2Vec2(own.x, own.y));
  Vector3 scale = c->transform()->lossyScale();
  return std::fabs(rel.x - c->builtX_) > kPoseEpsilon || std::fabs(rel.y - c->builtZ_) > kPoseEpsilon ||
         std::fabs(WrapAngle(own.angle - hostPose.angle - c->builtAngle_)) > kPoseEpsilon ||
         std::fabs(scale.x - c->builtScaleX_) > kPoseEpsilon ||
         std::fabs(scale.z - c->builtScaleZ_) > kPoseEpsilon;
}

void PhysicsWorld::ApplyMass(Rigidbody* rb) {
  rb->massDirty_ = false;
  b2Body* b = rb->body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // What the solid shapes give at density 1, scaled to the body's mass.
  float m0 = 0, i0 = 0;
  b2Vec2 c0(0, 0);
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor() || f->GetDensity() <= 0) continue;
    b2MassData md;
    f->GetMassData(&md);
    // Sums mass, mass-weighted centres and inertia. Box2D gives md.I about the body's origin, not
    // about the shape's centre.
    m0 += md.mass;
    c0 += md.mass * md.center;
    i0 += md.I;
  }
  float m = rb->mass_;
  // The parallel axis theorem moves the inertia to the centre before scaling. A 2 by 2 box centred
  // at (1,0) has m0 = 4 and i0 = 6.667; with mass 8, iCenter is (6.667 - 4) * 2 = 5.333.
  b2Vec2 shapeCenter = m0 > 0 ? (1.0f / m0) * c0 : b2Vec2(0, 0);
  // Without solid shapes, a body turns like a one-metre square.
  float iCenter = m0 > 0 ? (i0 - m0 * b2Dot(shapeCenter, shapeCenter)) * (m / m0) : m / 6.0f;
  b2Vec2 center = shapeCenter;
  if (rb->customCenter_) {
    center.Set(rb->center_.x, rb->center_.z);
    // Turning about a point away from the shapes' own centre takes more effort, by mass times
    // distance squared.
    iCenter += m * b2DistanceSquared(center, shapeCenter);
  }
  b2MassData md;
  md.mass = m;
  md.center = center;
  // SetMassData expects inertia about the body's origin, so the offset is added back: the box
  // above gets 5.333 + 8 = 13.333.
  md.I = iCenter + m * b2Dot(center, center);
  b->SetMassData(&md);
}

void PhysicsWorld::WakeAround(const b2AABB& box) {
  AabbQuery q([](b2Fixture* f) {
    if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
  });
  world_->QueryAABB(&q, box);
}

// ---- joints --------------------------------------------------------------------------

void PhysicsWorld::TryCreateJoint(Joint* j) {
  if (!j->registered_ || j->joint_) return;
  Rigidbody* other = j->connected_.get();
  if (!other) {
    j->dirty_ = false;  // waits for connectedBody
    return;
  }
  Rigidbody* own = j->GetComponent<Rigidbody>();
  j->dirty_ = false;  // a body switched on marks waiting joints again
  if (!own || own == other) {
    if (!j->warned_)
      Log::Warning("Joint on \"" + j->name() + "\" needs " +
                   (own ? "a connected body other than its own" : "a Rigidbody on its object"));
    j->warned_ = true;
    return;
  }
  if (!own->body_ || !other->body_) return;

  // From the transforms, which the bodies match once SyncTransforms has run.
  PlanarPose pa = PoseOf(*other->transform()), pb = PoseOf(*own->transform());
  Vector3 anchorB = j->transform()->TransformPoint(j->anchor_);
  Vector3 anchorA = anchorB;
  // Automatic setup stores this joint's anchor in the connected body's space, so both anchors
  // start at the same point. Otherwise the stored connected anchor is used and the two may lie
  // apart, which frame.distance measures.
  if (j->autoConfigure_)
    j->connectedAnchor_ = other->transform()->InverseTransformPoint(anchorB);
  else
    anchorA = other->transform()->TransformPoint(j->connectedAnchor_);
  detail::JointFrame frame;
  frame.bodyA = other->body_;
  frame.bodyB = own->body_;
  frame.localAnchorA = detail::LocalPoint(pa, b2Vec2(anchorA.x, anchorA.z));
  frame.localAnchorB = detail::LocalPoint(pb, b2Vec2(anchorB.x, anchorB.z));
  // The relative angle at creation becomes the joint's zero, so limits count from the pose at this
  // moment.
  frame.referenceAngle = pb.angle - pa.angle;
  frame.distance = b2Distance(b2Vec2(anchorA.x, anchorA.z), b2Vec2(anchorB.x, anchorB.z));
  frame.collideConnected = j->enableCollision_;
  j->joint_ = j->Create(*world_, frame);
  j->bodyA_ = other->body_;
  j->bodyB_ = own->body_;
  own->body_->SetAwake(true);
  other->body_->SetAwake(true);
}

// Does not touch dirty_; callers that want the joint rebuilt set it themselves.
void PhysicsWorld::DestroyJoint(Joint* j) {
  if (j->joint_) world_->DestroyJoint(j->joint_);
  j->joint_ = nullptr;
  j->bodyA_ = j->bodyB_ = nullptr;
}

void PhysicsWorld::DestroyJointsOf(const b2Body* body) {
  // Box2D would free them with the body behind our back.
  for (Joint* j : joints_)
    if (j->joint_ && (j->bodyA_ == body || j->bodyB_ == body)) {
      DestroyJoint(j);
      j->dirty_ = true;
      pending_ = true;
    }
}

// ---- transforms ----------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  // New bodies and fixtures must exist before they can be compared. The second Prepare at the end
  // builds what this pass marks.
  Prepare();
  for (Rigidbody* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) continue;
    uint64_t h = ChainHash(rb->transform(), nullptr);
    if (h == rb->chainHash_) continue;
    // Stored before the distance check, so an edit that is too small to matter is not looked at
    // again.
    rb->chainHash_ = h;
    orderDirty_ = true;  // it may have been reparented
    PlanarPose p = PoseOf(*rb->transform());
    b2Vec2 at = b->GetPosition();
    float turn = WrapAngle(p.angle - b->GetAngle());
    if (std::fabs(p.x - at.x) <= kPoseEpsilon && std::fabs(p.y - at.y) <= kPoseEpsilon &&
        std::fabs(turn) <= kPoseEpsilon)
      continue;
    // Keep the angle continuous so joint limits measured from it stay valid.
    b->SetTransform(b2Vec2(p.x, p.y), b->GetAngle() + turn);
    b->SetAwake(true);
    // Box2D now holds the transform's own pose, so WriteBack has nothing to do until the body
    // moves on.
    rb->writtenX_ = p.x;
    rb->writtenY_ = p.y;
    rb->writtenAngle_ = b->GetAngle();
  }
  for (Collider* c : colliders_) {
    if (c->dirty_ || !c->host_) continue;
    uint64_t h = ChainHash(c->transform(), c->attached_ ? c->attached_->transform() : nullptr);
    if (h == c->chainHash_) continue;
    c->chainHash_ = h;
    // A changed hash says that something in the chain was written, not that the collider moved.
    // Shapes are rebuilt when the home body, relative pose or scale really differ.
    if (NearestBody(c) != c->attached_ || PoseMoved(c)) {
      c->dirty_ = true;
      pending_ = true;
    }
  }
  SortBodies();
  Prepare();
}

// Carries out requested moves. Short kinematic moves become a velocity that covers the distance in
// one step, so that bodies in the way are pushed; dynamic bodies and long moves are placed at the
// target directly.
void PhysicsWorld::ApplyMoves(float dt) {
  for (Rigidbody* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || (!rb->moveTo_ && !rb->turnTo_)) continue;
    b2Vec2 at = b->GetPosition();
    b2Vec2 target = rb->moveTo_ ? b2Vec2(rb->moveX_, rb->moveY_) : at;
    float turn = rb->turnTo_ ? WrapAngle(rb->turnAngle_ - b->GetAngle()) : 0;
    bool move = rb->moveTo_, rotate = rb->turnTo_;
    // Cleared before the branch, so a request is used once whichever way it is carried out.
    rb->moveTo_ = rb->turnTo_ = false;
    if (b->GetType() == b2_dynamicBody || b2Distance(at, target) > kMaxMoveStep ||
        std::fabs(turn) > kMaxTurnStep) {
      // The written pose is left alone, so WriteBack sees a difference and carries the new place
      // to the transform.
      b->SetTransform(target, b->GetAngle() + turn);
      b->SetAwake(true);
      continue;
    }
    // Saves the body's own velocity, which OnFixedStep puts back; otherwise the body would keep
    // gliding after the move.
    rb->restoreVelocity_ = true;
    rb->ownVx_ = b->GetLinearVelocity().x;
    rb->ownVy_ = b->GetLinearVelocity().y;
    rb->ownW_ = b->GetAngularVelocity();
    // With dt 0.02, a move of 0.1 m needs 5 m/s. A part that was not requested keeps its own
    // velocity.
    if (move) b->SetLinearVelocity((1.0f / dt) * (target - at));
    if (rotate) b->SetAngularVelocity(turn / dt);
    b->SetAwake(true);
  }
}

void PhysicsWorld::WriteBack() {
  SortBodies();
  for (Rigidbody* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) continue;
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    // Exact comparison is intended: a resting body keeps identical values, so its transform is not
    // written and its version stays put.
    bool moved = p.x != rb->writtenX_ || p.y != rb->writtenY_ || a != rb->writtenAngle_;
    // A parent body written just before drags its child bodies' transforms along.
    bool dragged = rb->depth_ > 0 && ChainHash(rb->transform(), nullptr) != rb->chainHash_;
    if (!moved && !dragged) continue;
    Transform* t = rb->transform();
    Vector3 cur = t->position();
    // Height is not simulated, so the current one is kept.
    t->position({p.x, cur.y, p.y});
    Quaternion q = t->rotation();
    float oldYaw = detail::YawRadians(q);
    float newYaw = -a;
    if (std::fabs(WrapAngle(newYaw - oldYaw)) > 1e-7f || dragged) {
      // Keep any pitch and roll the object has; physics only owns the yaw.
      Quaternion tilt = Quaternion::AngleAxis(-oldYaw * kRadToDeg, Vector3::up()) * q;
      // Removing the old yaw leaves pitch and roll in tilt, and the new yaw goes on top. Without
      // tilt the plain yaw is written, so no rounding error builds up from step to step.
      Quaternion yaw = Quaternion::AngleAxis(newYaw * kRadToDeg, Vector3::up());
      if (std::fabs(tilt.x) < 1e-6f && std::fabs(tilt.z) < 1e-6f) {
        t->rotation(yaw);
      } else {
        Quaternion r = yaw * tilt;
        // Products of quaternions drift from unit length over many steps, so the result is
        // normalised.
        float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        t->rotation({r.x / n, r.y / n, r.z / n, r.w / n});
      }
    }
    rb->writtenX_ = p.x;
    rb->writtenY_ = p.y;
    rb->writtenAngle_ = a;
    // Taken after the writes, so SyncTransforms does not mistake them for an outside edit.
    rb->chainHash_ = ChainHash(t, nullptr);
  }
}

// ---- contacts ------------------------------------------------------------------------

void PhysicsWorld::AddPair(Collider* a, Collider* b, bool trigger, b2Contact* contact) {
  // The lower id goes first, so both orders of the same two colliders give the same pair. Removing
  // duplicates below relies on this.
  if (a->id_ > b->id_) std::swap(a, b);
  pairs_.push_back({a, b, trigger, contact});
}

void PhysicsWorld::CollectPairs() {
  pairs_.clear();
  for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
    // Box2D also keeps contacts for fixtures whose bounding boxes merely overlap.
    if (!k->IsTouching()) continue;
    b2Fixture* fa = k->GetFixtureA();
    b2Fixture* fb = k->GetFixtureB();
    AddPair(FromFixture(fa), FromFixture(fb), fa->IsSensor() || fb->IsSensor(), k);
  }
  // Box2D makes no contacts unless one side is dynamic; triggers must still see kinematic
  // traffic and bodies frozen to kinematic, so those overlaps are found by query.
  for (Rigidbody* rb : bodies_) {
    b2Body* body = rb->body_;
    if (!body || body->GetType() != b2_kinematicBody) continue;
    // With no sensor on this body or the ground, its queries could find nothing that another
    // body's query does not.
    if (rb->sensorFixtures_ == 0 && groundSensors_ == 0) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      // A solid fixture meets kinematic triggers from their side of the query.
      if (!f->IsSensor() && groundSensors_ == 0) continue;
      AabbQuery q([&](b2Fixture* g) {
        b2Body* other = g->GetBody();
        // Dynamic bodies already have Box2D contacts, so they are left out here.
        if (other == body || other->GetType() == b2_dynamicBody) return;
        if (!f->IsSensor() && !g->IsSensor()) return;
        // The query compares bounding boxes, so the real shapes are tested. Two kinematic triggers
        // find each other from both sides, and the duplicate is removed below.
        if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(), other->GetTransform()))
          AddPair(FromFixture(f), FromFixture(g), true, nullptr);
      });
      world_->QueryAABB(&q, f->GetAABB(0));
    }
  }
  // Sorting by id puts duplicates side by side for unique and makes the order of events
  // repeatable.
  std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) {
    return x.a->id_ != y.a->id_ ? x.a->id_ < y.a->id_ : x.b->id_ < y.b->id_;
  });
  // Colliders of several fixtures touch through several contacts; one pair is enough.
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                           [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
               pairs_.end());
}

bool PhysicsWorld::DropPairs(const Collider* c) {
  size_t before = pairs_.size();
  std::erase_if(pairs_, [c](const Pair& p) { return p.a == c || p.b == c; });
  return pairs_.size() != before;
}

// Turns pairs into keys of receiving object, other collider and trigger flag, then compares them
// with the previous keys. Ended trigger overlaps queue an exit on each call; enters and stays are
// queued after a step alone, because other calls merely react to components being removed or
// rehomed.
void PhysicsWorld::Rekey(bool afterStep) {
  std::vector<KeyState> fresh;
  std::unordered_map<Key, size_t, KeyHash> index;
  auto add = [&](GameObject* receiver, Collider* other, bool trigger, size_t pair, Collider* self) {
    Key k{receiver, other, trigger};
    // The first pair to produce a key wins. A body whose two colliders touch the same trigger
    // therefore hears of it once.
    if (index.emplace(k, fresh.size()).second) fresh.push_back({k, false, pair, self});
  };
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
    for (Collider* self : {p.a, p.b}) {
      Collider* other = self == p.a ? p.b : p.a;
      GameObject* own = self->gameObject();
      add(own, other, p.trigger, i, self);
      // A collider on a child object reports to its own object and to the body's: a wheel entering
      // a trigger tells both the wheel and the truck.
      if (self->attached_ && self->attached_->gameObject() != own)
        add(self->attached_->gameObject(), other, p.trigger, i, self);
    }
  }
  // Carries over what receivers have been told, so an ongoing overlap is not entered twice.
  for (KeyState& k : fresh)
    if (auto it = keyIndex_.find(k.key); it != keyIndex_.end()) k.announced = keys_[it->second].announced;
  // An overlap that was never announced ends without an exit here. Collisions have no exit event.
  for (const KeyState& old : keys_)
    if (old.announced && old.key.trigger && !index.count(old.key))
      queue_.push_back({EventKind::kTriggerExit, old.key, {}});
  if (afterStep) {
    for (const KeyState& k : fresh) {
      if (k.announced) {
        if (k.key.trigger) queue_.push_back({EventKind::kTriggerStay, k.key, {}});
      } else if (k.key.trigger) {
        queue_.push_back({EventKind::kTriggerEnter, k.key, {}});
      } else {
        // The contact details are copied now, as the Box2D contact may be gone by the time the
        // event is delivered.
        queue_.push_back({EventKind::kCollisionEnter, k.key, MakeCollision(pairs_[k.pair], k.self)});
      }
    }
  }
  keys_ = std::move(fresh);
  keyIndex_ = std::move(index);
}

// Speed of the body at a point: its linear velocity plus the part from turning, so 2 rad/s at
// offset (1,0) adds (0,2). Values from before the step are used because the solver has since
// changed the velocity on impact. Colliders on the ground count as still.
b2Vec2 PhysicsWorld::PreStepVelocity(const Collider* c, b2Vec2 point) const {
  const Rigidbody* rb = c->attached_;
  if (!rb || !rb->body_) return b2Vec2(0, 0);
  b2Vec2 r = point - rb->body_->GetWorldCenter();
  return b2Vec2(rb->preVx_, rb->preVy_) + b2Cross(rb->preW_, r);
}

Collision PhysicsWorld::MakeCollision(const Pair& pair, Collider* self) const {
  Collision col;
  Collider* other = pair.a == self ? pair.b : pair.a;
  col.collider = other;
  col.rigidbody = other->attached_;
  col.gameObject = other->gameObject();
  col.transform = other->transform();
  b2Contact* k = pair.contact;
  if (!k) return col;
  b2WorldManifold wm;
  k->GetWorldManifold(&wm);
  int n = std::min(k->GetManifold()->pointCount, 2);
  // Box2D's normal points from fixture A to B; ours from the other collider to this one.
  b2Vec2 normal = FromFixture(k->GetFixtureA()) == self ? -wm.normal : wm.normal;
  // The simulation has no height, so contact points take that of the receiving collider.
  float y = self->transform()->position().y;
  for (int i = 0; i < n; ++i)
    col.contacts[static_cast<size_t>(i)] = {ToVector3(wm.points[i], y), ToVector3(normal), wm.separations[i],
                                            self, other};
  col.contactCount = n;
  b2Vec2 at = n > 0 ? wm.points[0] : self->host_->GetWorldCenter();
  // How fast the other side moves as seen from this one, before the impact.
  col.relativeVelocity = ToVector3(PreStepVelocity(other, at) - PreStepVelocity(self, at));
  return col;
}

void PhysicsWorld::Dispatch() {
  while (queueHead_ < queue_.size()) {
    // The event is moved out and the head advanced first, because handlers may add to or erase
    // from the queue while it is delivered. Events added meanwhile are delivered by the same loop.
    Event e = std::move(queue_[queueHead_++]);
    Deliver(e);
  }
  queue_.clear();
  queueHead_ = 0;
}

void PhysicsWorld::Deliver(const Event& e) {
  bool exitAfter = false;
  if (e.kind == EventKind::kTriggerStay) {
    // An overlap switched off by an earlier handler of this delivery has ended.
    auto it = keyIndex_.find(e.key);
    if (it == keyIndex_.end() || !keys_[it->second].announced) return;
  } else if (e.kind != EventKind::kTriggerExit) {
    // What the step found is reported, even when an earlier handler has switched a side off
    // since (a checkpoint turning itself off must not hide the crossing from the truck);
    // the exit for that then follows.
    auto it = keyIndex_.find(e.key);
    if (it != keyIndex_.end()) {
      if (keys_[it->second].announced) return;
      // Set before the hooks run. If a handler then switches a side off, Rekey sees an announced
      // overlap and queues its exit.
      keys_[it->second].announced = true;
    } else {
      // The key is already gone, so Rekey cannot queue the exit; it is added after the enter has
      // been delivered.
      exitAfter = e.kind == EventKind::kTriggerEnter;
    }
  }
  GameObject* receiver = e.key.receiver;
  // By index: a handler may add components.
  for (size_t i = 0; i < receiver->components().size(); ++i) {
    Component* c = receiver->components()[i].get();
    // Asked for each component in turn, since an earlier hook may have switched a later one off.
    if (!c->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case EventKind::kTriggerEnter:
        ContactDispatch::TriggerEnter(c, e.key.other);
        break;
      case EventKind::kTriggerStay:
        ContactDispatch::TriggerStay(c, e.key.other);
        break;
      case EventKind::kTriggerExit:
        ContactDispatch::TriggerExit(c, e.key.other);
        break;
      case EventKind::kCollisionEnter:
        ContactDispatch::CollisionEnter(c, e.collision);
        break;
    }
  }
  if (exitAfter) queue_.push_back({EventKind::kTriggerExit, e.key, {}});
}

// ---- the step ------------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(float dt) {
  // Delivers what was queued between steps, such as exits from removed colliders, before the world
  // changes again.
  Dispatch();
  SyncTransforms();
  ApplyMoves(dt);
  for (Rigidbody* rb : bodies_)
    if (b2Body* b = rb->body_) {
      // Taken after ApplyMoves, so the relative velocity of a collision includes the speed of a
      // kinematic move.
      rb->preVx_ = b->GetLinearVelocity().x;
      rb->preVy_ = b->GetLinearVelocity().y;
      rb->preW_ = b->GetAngularVelocity();
    }
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  for (Rigidbody* rb : bodies_)
    if (rb->restoreVelocity_ && rb->body_) {
      // Done after the step, when the borrowed velocity has carried the body to its target.
      rb->restoreVelocity_ = false;
      rb->body_->SetLinearVelocity(b2Vec2(rb->ownVx_, rb->ownVy_));
      rb->body_->SetAngularVelocity(rb->ownW_);
    }
  // Transforms must be current before events go out, as contact data and handlers read them.
  WriteBack();
  CollectPairs();
  Rekey(true);
  Dispatch();
}

// ---- queries -------------------------------------------------------------------------

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           bool hitTriggers) {
  // Builds pending changes but does not look for moved transforms; SyncTransforms does that.
  Prepare();
  b2Vec2 d(direction.x, direction.z);
  float len = d.Length();
  // A vertical direction has no length on the ground plane and hits nothing. The negated
  // comparison also turns a NaN distance away.
  if (len < 1e-6f || !(maxDistance > 0)) return false;
  d *= 1.0f / len;
  float reach = std::min(maxDistance, kMaxRayLength);
  b2Vec2 from(origin.x, origin.z);

  struct Closest final : b2RayCastCallback {
    bool triggers = false;
    b2Fixture* best = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1;
    // Returning the fraction shortens the ray to this hit, so later reports can only be nearer and
    // the last one stored is the closest. Returning -1 skips the fixture and leaves the ray as it
    // is.
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      if (f->IsSensor() && !triggers) return -1;
      best = f;
      point = p;
      normal = n;
      fraction = frac;
      return frac;
    }
  } cb;
  cb.triggers = hitTriggers;
  world_->RayCast(&cb, from, from + reach * d);
  if (!cb.best) return false;
  if (hit) {
    Collider* c = FromFixture(cb.best);
    hit->collider = c;
    hit->rigidbody = c->attached_;
    // The hit takes the height of the ray's origin, as the plane has none.
    hit->point = ToVector3(cb.point, origin.y);
    hit->normal = ToVector3(cb.normal);
    // The fraction is relative to the shortened reach: 0.25 of 40 m is 10 m, measured along the
    // ground.
    hit->distance = cb.fraction * reach;
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vector3 center, float radius, bool hitTriggers) {
  Prepare();
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  b2CircleShape circle;
  circle.m_radius = radius;
  circle.m_p.Set(center.x, center.z);
  // The circle is already in world coordinates, so its own transform is the identity.
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  circle.ComputeAABB(&box, identity, 0);
  AabbQuery q([&](b2Fixture* f) {
    if (f->IsSensor() && !hitTriggers) return;
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
      out.push_back(FromFixture(f));
  });
  world_->QueryAABB(&q, box);
  // A collider made of several fixtures is found several times. Sorting puts the repeats next to
  // each other for unique and gives a repeatable result order.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ---- Physics -------------------------------------------------------------------------

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                      bool hitTriggers) {
  PhysicsWorld* w = Engine::Current()->FindSystem<PhysicsWorld>();
  // Without a physics world the ray misses and hit is left untouched.
  return w && w->Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

std::vector<Collider*> Physics::OverlapCircle(Vector3 center, float radius, bool hitTriggers) {
  PhysicsWorld* w = Engine::Current()->FindSystem<PhysicsWorld>();
  return w ? w->OverlapCircle(center, radius, hitTriggers) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
  // Lets a caller who has just moved objects query their new places without waiting for the next
  // step.
  if (PhysicsWorld* w = Engine::Current()->FindSystem<PhysicsWorld>()) w->SyncTransforms();
}

}  // namespace engine
