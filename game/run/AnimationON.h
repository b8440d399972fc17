// On the driving-controls group: what the cutscenes' animation events switch on.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"

namespace game {

class AnimationON : public engine::Component {
 public:
  // The UI animators (any component that animates the controls in).
  std::vector<engine::Handle<engine::Component>> anim;
  std::vector<engine::Handle<engine::Button>> IntrecBtns;

  void ON();
  void IntrectableON();
};

}  // namespace game
