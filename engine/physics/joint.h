// Joints couple the body of their own object to `connectedBody` (a tanker or trolley to the
// body ahead). The Box2D joint exists while both bodies are in the world and the joint is
// enabled; setting `connectedBody` builds it at once (or as soon as both bodies are there).
// Without a connected body a joint holds nothing (it does not pin the body to the world).
// A joint is rebuilt from the current poses whenever one of its bodies is switched off and
// on again.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct JointFrame;
}

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  // Connects to `body` (null disconnects). Calling it again with the same body is harmless.
  void connectedBody(Rigidbody* body);
  // The hinge point in this object's local space (x/z; y ignored). Default the origin.
  Vector3 anchor() const { return anchor_; }
  void anchor(Vector3 local);
  // With auto-configure (the default) the connected body's anchor is wherever the hinge
  // point lies on it when the joint is built; otherwise `connectedAnchor` (its local space)
  // is used and the bodies are pulled together.
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void autoConfigureConnectedAnchor(bool automatic);
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void connectedAnchor(Vector3 local);
  // Whether the two coupled bodies still collide with each other. Default off.
  bool enableCollision() const { return enableCollision_; }
  void enableCollision(bool collide);

  // A Box2D joint couples the two bodies now.
  bool connected() const;

 protected:
  Joint() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Subclasses call this when a setting changes that needs the Box2D joint rebuilt.
  void Rebuild();
  b2Joint* built() const { return joint_; }

 private:
  friend class PhysicsWorld;
  // Creates the Box2D joint; null when the settings make no constraint.
  virtual b2Joint* Create(b2World& world, const detail::JointFrame& frame) = 0;

  Handle<Rigidbody> connected_;
  Vector3 anchor_;
  Vector3 connectedAnchor_;
  bool autoConfigure_ = true;
  bool enableCollision_ = false;

  // World bookkeeping (owned by PhysicsWorld).
  bool registered_ = false;
  bool dirty_ = true;
  bool warned_ = false;
  b2Joint* joint_ = nullptr;
  b2Body* bodyA_ = nullptr;  // the connected body's
  b2Body* bodyB_ = nullptr;  // this object's body's
};

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;  // degrees
};

// A hinge about world up at `anchor`.
class HingeJoint final : public Joint {
 public:
  // Limits bound this body's yaw relative to the connected body's, measured from their
  // relative yaw when the joint was built (positive as a positive yaw). Default off.
  bool useLimits() const { return useLimits_; }
  void useLimits(bool use);
  JointLimits limits() const { return limits_; }
  void limits(JointLimits degrees);
  // Current hinge angle and its rate, degrees and degrees per second (0 while not connected).
  float angle() const;
  float velocity() const;

 private:
  b2Joint* Create(b2World& world, const detail::JointFrame& frame) override;
  bool useLimits_ = false;
  JointLimits limits_;
};

enum class ConfigurableJointMotion { kLocked, kLimited, kFree };

// A coupling whose planar motions are each locked, limited or free. On the ground plane:
//   linear locked   + angular free / limited / locked  ->  hinge / limited hinge / weld
//   linear limited  -> a rope of `linearLimit` metres between the anchors (angular must be free)
//   linear free     -> no constraint (angular must be free)
// Unsupported combinations keep the linear part and log a warning once.
class ConfigurableJoint final : public Joint {
 public:
  // Defaults: linear locked, angular free (a tow hitch).
  ConfigurableJointMotion linearMotion() const { return linearMotion_; }
  void linearMotion(ConfigurableJointMotion motion);
  ConfigurableJointMotion angularMotion() const { return angularMotion_; }
  void angularMotion(ConfigurableJointMotion motion);
  // Metres the anchors may drift apart with linear kLimited.
  float linearLimit() const { return linearLimit_; }
  void linearLimit(float metres);
  // Degrees either way the relative yaw may swing with angular kLimited.
  float angularLimit() const { return angularLimit_; }
  void angularLimit(float degrees);

 private:
  b2Joint* Create(b2World& world, const detail::JointFrame& frame) override;
  ConfigurableJointMotion linearMotion_ = ConfigurableJointMotion::kLocked;
  ConfigurableJointMotion angularMotion_ = ConfigurableJointMotion::kFree;
  float linearLimit_ = 0;
  float angularLimit_ = 0;
  bool warnedCombination_ = false;
};

}  // namespace engine
