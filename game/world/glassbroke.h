// A shattered pane: switched on in place of a whole one, its pieces come loose at once
// (dynamic bodies, colliders on) and fall apart.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class glassbroke : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> glassParts;
  float scatter = 3;  // m/s the pieces spring apart with, outwards from the pane

 protected:
  void Start() override;
};

}  // namespace game
