// What sets a scripted hazard off: when the truck (tag "Player") reaches the trigger, the
// objects in `targets` switch on (a pane that shatters, a stack that bursts), the ones in
// `hide` switch off (the whole pane), and the trigger is used up.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class SwitchOnTrigger : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> targets;
  std::vector<engine::Handle<engine::GameObject>> hide;

 protected:
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
