// The splash screen: three seconds, the first-launch facts, then the garage scene.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

namespace game {

class Splash : public engine::Component {
 public:
  static constexpr double kSeconds = 3.0;
  static constexpr const char* kNextScene = "Vehicle Selection";

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run();
};

}  // namespace game
