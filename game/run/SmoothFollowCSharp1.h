// A smooth follow camera of the game's own: rides `distance` metres behind and `height`
// metres above what it follows, swinging round after its heading and rising after its
// height on game time, and looks at it. The camera switcher's side views use it. Put it on
// the camera's object; it places the camera after every frame's movement.
#pragma once

#include "engine/object.h"

namespace game {

class SmoothFollowCSharp1 : public engine::Component {
 public:
  // The transform followed this frame (tempObj's, taken every frame; null follows nothing).
  engine::Transform* target() const { return tempObj ? tempObj->transform() : nullptr; }
  float distance = 6;         // metres behind
  float height = 1.5f;        // metres above
  float heightDamping = 2;    // per second, how fast the height catches up
  float rotationDamping = 3;  // per second, how fast the heading catches up
  // What to follow; when unset at start, the object tagged "Player".
  engine::Handle<engine::GameObject> tempObj;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
