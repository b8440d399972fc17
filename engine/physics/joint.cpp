/*
 * Joint components store coupling settings and turn them into Box2D joints through each subclass's
 * Create. Enabling registers the joint with the physics world, and most setters store their value
 * and then ask that world for a rebuild. Hinge limits are instead applied straight to the live
 * joint. Angles are degrees with the sign of the yaw on this side and negated radians on the Box2D
 * side, so every crossing flips the sign.
 */
#include "engine/physics/joint.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
PhysicsWorld* World() {
  return Engine::Current()->FindSystem<PhysicsWorld>();
}
}  // namespace

Joint::~Joint() {
  if (registered_)
    if (PhysicsWorld* w = World()) w->RemoveJoint(this);
}

void Joint::OnEnable() {
  PhysicsWorld& w = Engine::Current()->System<PhysicsWorld>();
  w.AddJoint(this);
  // Preparing right after registration lets the joint be built now instead of at the next step.
  w.Prepare();
}

void Joint::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveJoint(this);
}

void Joint::Rebuild() {
  if (PhysicsWorld* w = World()) w->JointChanged(this);
}

void Joint::connectedBody(Rigidbody* body) {
  // The same body is ignored only if the joint is built or not registered; a registered joint that
  // has no Box2D joint yet gets another try.
  if (connected_.get() == body && (joint_ || !registered_)) return;
  connected_ = body;
  warned_ = false;
  // An unregistered joint just remembers the body, and OnEnable brings it to the world later.
  if (PhysicsWorld* w = World(); w && registered_) {
    w->JointChanged(this);
    w->Prepare();
  }
}

void Joint::anchor(Vector3 local) {
  anchor_ = local;
  Rebuild();
}

void Joint::autoConfigureConnectedAnchor(bool automatic) {
  autoConfigure_ = automatic;
  Rebuild();
}

void Joint::connectedAnchor(Vector3 local) {
  connectedAnchor_ = local;
  Rebuild();
}

void Joint::enableCollision(bool collide) {
  enableCollision_ = collide;
  Rebuild();
}

bool Joint::connected() const {
  // Pending changes are applied first, so the answer reflects the current settings and not the
  // last build.
  if (registered_ && dirty_)
    if (PhysicsWorld* w = World()) w->Prepare();
  return joint_ != nullptr;
}

// ---- HingeJoint ----------------------------------------------------------------------

namespace {
// Our angles grow with the yaw; Box2D's with its counter-clockwise angle, the other way.
void SetRevoluteLimits(b2RevoluteJoint* j, JointLimits l) {
  // Negating a range also swaps its ends: limits of -30 to 10 degrees become -10 to 30 in Box2D's
  // sense, then radians.
  j->SetLimits(-l.max * kDegToRad, -l.min * kDegToRad);
}

b2Joint* CreateRevolute(b2World& world, const detail::JointFrame& f, bool limited, JointLimits l) {
  b2RevoluteJointDef def;
  def.bodyA = f.bodyA;
  def.bodyB = f.bodyB;
  def.localAnchorA = f.localAnchorA;
  def.localAnchorB = f.localAnchorB;
  def.referenceAngle = f.referenceAngle;
  def.collideConnected = f.collideConnected;
  def.enableLimit = limited;
  def.lowerAngle = -l.max * kDegToRad;
  def.upperAngle = -l.min * kDegToRad;
  return world.CreateJoint(&def);
}
}  // namespace

void HingeJoint::useLimits(bool use) {
  useLimits_ = use;
  // Changing the live joint avoids a rebuild, which would measure the hinge's zero angle afresh
  // from the current poses.
  if (b2Joint* j = built()) static_cast<b2RevoluteJoint*>(j)->EnableLimit(use);
}

void HingeJoint::limits(JointLimits degrees) {
  // Box2D requires lower <= upper, and the negation keeps the order only if min <= max holds here.
  if (degrees.min > degrees.max) {
    Log::Warning("HingeJoint on \"" + name() + "\": limits min is above max; swapped");
    std::swap(degrees.min, degrees.max);
  }
  limits_ = degrees;
  if (b2Joint* j = built()) SetRevoluteLimits(static_cast<b2RevoluteJoint*>(j), limits_);
}

float HingeJoint::angle() const {
  b2Joint* j = built();
  // Reads the joint as last built, without preparing the world; a Box2D angle of 0.5 rad gives
  // about -28.6 degrees.
  return j ? -static_cast<b2RevoluteJoint*>(j)->GetJointAngle() * kRadToDeg : 0;
}

float HingeJoint::velocity() const {
  b2Joint* j = built();
  return j ? -static_cast<b2RevoluteJoint*>(j)->GetJointSpeed() * kRadToDeg : 0;
}

b2Joint* HingeJoint::Create(b2World& world, const detail::JointFrame& frame) {
  return CreateRevolute(world, frame, useLimits_, limits_);
}

// ---- ConfigurableJoint ---------------------------------------------------------------

void ConfigurableJoint::linearMotion(ConfigurableJointMotion motion) {
  linearMotion_ = motion;
  Rebuild();
}

void ConfigurableJoint::angularMotion(ConfigurableJointMotion motion) {
  angularMotion_ = motion;
  Rebuild();
}

void ConfigurableJoint::linearLimit(float metres) {
  linearLimit_ = std::max(0.0f, metres);
  Rebuild();
}

void ConfigurableJoint::angularLimit(float degrees) {
  angularLimit_ = std::max(0.0f, degrees);
  Rebuild();
}

b2Joint* ConfigurableJoint::Create(b2World& world, const detail::JointFrame& f) {
  using M = ConfigurableJointMotion;
  // The flag keeps later rebuilds from logging the same warning again.
  if (linearMotion_ != M::kLocked && angularMotion_ != M::kFree && !warnedCombination_) {
    Log::Warning("ConfigurableJoint on \"" + name() +
                 "\": an angular constraint needs linear motion locked; the angle is left free");
    warnedCombination_ = true;
  }
  switch (linearMotion_) {
    case M::kLocked: {
      if (angularMotion_ == M::kLocked) {
        b2WeldJointDef def;
        def.bodyA = f.bodyA;
        def.bodyB = f.bodyB;
        def.localAnchorA = f.localAnchorA;
        def.localAnchorB = f.localAnchorB;
        def.referenceAngle = f.referenceAngle;
        def.collideConnected = f.collideConnected;
        return world.CreateJoint(&def);
      }
      // The range is symmetric, so the sign flip leaves it unchanged: a limit of 15 allows -15 to
      // 15 degrees.
      return CreateRevolute(world, f, angularMotion_ == M::kLimited, {-angularLimit_, angularLimit_});
    }
    case M::kLimited: {
      b2DistanceJointDef def;
      def.bodyA = f.bodyA;
      def.bodyB = f.bodyB;
      def.localAnchorA = f.localAnchorA;
      def.localAnchorB = f.localAnchorB;
      def.collideConnected = f.collideConnected;
      // A rope: free inside the limit, taut at it (no spring, so stiffness stays 0).
      float limit = std::max(linearLimit_, b2_linearSlop);
      def.minLength = 0;
      def.maxLength = limit;
      // Raising the limit to at least b2_linearSlop keeps the clamp bounds in order even for a
      // limit of 0. With a limit of 3, anchors 5 m apart start with length 3.
      def.length = std::clamp(f.distance, b2_linearSlop, limit);
      return world.CreateJoint(&def);
    }
    case M::kFree:
      // Without a linear constraint no joint is made, so connected() stays false even with a body
      // set.
      return nullptr;
  }
  return nullptr;
}

}  // namespace engine
