// A character (or a vehicle stand-in) that walks a path of points when it is switched on:
// the "Walk" and "Idle" triggers of its animator for a person, a smooth path through every
// point in `AnimationTime` seconds facing where it goes, and again from the start when it
// loops.
#pragma once

#include <functional>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace game {

class WalkCharacterwithTween : public engine::Component {
 public:
  engine::Handle<engine::Animator> anim;
  bool StartOnAwake = true;
  bool isHuman = true;
  bool doSomeAfterComplete = false;
  bool isRotationReset = false;
  bool isLoop = false;
  std::vector<engine::Handle<engine::GameObject>> PathPoints;  // in walking order
  std::vector<engine::Vector3> CurrentPath;
  float AnimationTime = 5;
  engine::PathType pathMode = engine::PathType::kCatmullRom;
  engine::Ease ease = engine::Ease::kInSine;
  // With doSomeAfterComplete, run at the end of each walk (a truck's wheels stop turning).
  std::function<void()> AfterComplete;

  void GetPath();
  void MovePath();
  void NowIdle();
  void SetRotaion();
  bool walking() const { return walk_.IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::TweenHandle walk_;
};

}  // namespace game
