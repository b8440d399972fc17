// A camera that flies a prepared path: from stop to stop in straight lines at a steady
// speed, looking at each stop's target, on unscaled time. The tours of the world (for
// looking at the places and for measuring the frame time of the town) are built with it.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace scenes::world {

class CameraTour : public engine::Component {
 public:
  struct Stop {
    engine::Vector3 position;
    engine::Vector3 lookAt;
    float seconds = 5;  // to get here from the stop before (the first is where it starts)
  };
  std::vector<Stop> stops;
  bool loop = true;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Place(float t);
  float time_ = 0;
};

}  // namespace scenes::world
