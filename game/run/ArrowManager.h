// The 3D guidance arrows. ArrowManager rides 4 m above the chosen truck and points at the
// checkpoint (or finish) that is on; ArrowFollowTarget rides 1.5 m above the object tagged
// "Player" and points at a fixed target.
#pragma once

#include "engine/object.h"

namespace game {

class ArrowManager : public engine::Component {
 public:
  static engine::Handle<ArrowManager> instance;

  engine::Handle<engine::GameObject> currentTarget;
  engine::Handle<engine::GameObject> PositionToFollow;  // the chosen truck
  engine::Handle<engine::GameObject> waypointArrow;     // its own object unless set

  void hideArrow();
  void showArrow();
  void setCurrentTarget(engine::GameObject* target) { currentTarget = target; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};

class ArrowFollowTarget : public engine::Component {
 public:
  static engine::Handle<ArrowFollowTarget> Instance;

  engine::Handle<engine::GameObject> Target;
  engine::Handle<engine::GameObject> PositionToFollow;  // the object tagged "Player"

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
};

}  // namespace game
