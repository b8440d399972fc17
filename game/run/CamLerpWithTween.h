// Cutscene camera movers. CamLerpWithTween flies its object (a cutscene's camera) through
// the children of `Parent` in order, one leg of `Duration` seconds each, on real time, and
// stays at the last; switching it off and on starts the path again from where it is.
// CamLerp eases its object towards one chosen child of `parent` every frame.
#pragma once

#include "engine/object.h"

namespace game {

class CamLerpWithTween : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Parent;  // its children are the path's points in order
  float Duration = 3;                         // seconds per leg
  int num = 0;                                // the point flown to now

  void LerpCam();
  void AgainLerp();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class CamLerp : public engine::Component {
 public:
  static engine::Handle<CamLerp> instance;

  engine::Handle<engine::GameObject> parent;
  float t = 0;            // 0..1 of the way
  float time2reach = 8;   // seconds
  int childNum = 0;
  engine::Handle<engine::GameObject> CurrentPos;

  void SetPosObject();
  // Child `childNum`, wrapping to 0 past the last; restarts the approach.
  engine::GameObject* GetNextPosition();
  void OnNext();
  void OnPrevious();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  int lastChild() const;
  engine::GameObject* Child(int i) const;
};

}  // namespace game
