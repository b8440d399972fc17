// A diagnostic panel that prints the RAM gate's figures three seconds after it starts.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"

namespace game {

class RamManager : public engine::Component {
 public:
  engine::Handle<engine::Text> TotalRAM, AvailableRAM, RAMNeeded, RAMThreshold;

 protected:
  void Start() override { StartRoutine(Show()); }

 private:
  engine::Routine Show();
};

}  // namespace game
