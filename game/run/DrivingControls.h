// The on-screen driving controls of the three schemes: a steering wheel dragged with the
// mouse or a finger, left/right buttons, and the tilt gauge; the pedals show in every
// scheme. They write the vehicle controller's touch controls every frame; the keyboard
// drives alongside them.
#pragma once

#include "engine/object.h"
#include "engine/ui/selectable.h"

namespace game {

// A wheel the finger turns: the angle follows the finger around the wheel's centre, up to
// `maxAngle` either way, and springs back to straight when let go.
class SteeringWheel : public engine::Selectable {
 public:
  float maxAngle = 270;       // degrees of wheel turn at full lock
  float returnSpeed = 540;    // degrees per second back to straight, on real time
  float angle() const { return angle_; }  // positive: turned right
  // -1 (full left) .. 1 (full right).
  float value() const { return angle_ / maxAngle; }

 protected:
  void OnPointerDown(engine::Vector2 px) override;
  void OnDrag(engine::Vector2 px) override;
  void Update() override;
  void OnDisable() override;

 private:
  float PointerAngle(engine::Vector2 px) const;
  float angle_ = 0;
  float grabbedAt_ = 0;    // pointer angle at the press
  float angleAtGrab_ = 0;  // wheel angle at the press
};

// A pedal or steering button held down by a finger.
class HoldButton : public engine::Selectable {
 public:
  enum class Kind { kGas, kBrake, kLeft, kRight };
  Kind kind = Kind::kGas;
  bool held() const { return held_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

// Shows the group of the scheme in use and turns the tilt gauge's needle.
class DrivingControls : public engine::Component {
 public:
  engine::Handle<engine::GameObject> wheelGroup, buttonsGroup, tiltGroup;
  engine::Handle<engine::GameObject> tiltNeedle;
  engine::Handle<SteeringWheel> wheel;

 protected:
  void Update() override;
  void OnDisable() override;
};

}  // namespace game
