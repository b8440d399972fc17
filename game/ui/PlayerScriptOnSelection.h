// The garage's tanker preview: one model per tanker index behind the truck; at most one is
// shown at a time.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class PlayerScriptOnSelection : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> Tankers;  // by tanker index
  engine::Handle<engine::GameObject> tankerPosition;

  // Every model off, then model t on (an index out of range shows none).
  void TankerOn(int t);
  void TankerOff();

 protected:
  void Start() override { TankerOff(); }
};

}  // namespace game
