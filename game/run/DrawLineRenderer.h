// The route line: the path finder's route from the truck to the level's destination,
// drawn on the road, recomputed every physics step while it is on.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class LineRenderer;
}
namespace kit {
class NavAgent;
}

namespace game {

class DrawLineRenderer : public engine::Component {
 public:
  static engine::Handle<DrawLineRenderer> instance;

  engine::Handle<kit::NavAgent> agent;  // on its own object unless set
  bool doCreatePath = false;
  float Difference = 1.0f;  // the height of every point of the line, metres
  engine::Vector3 DestinationPos;
  std::vector<engine::Vector3> temp;  // the last corners

  engine::Handle<engine::LineRenderer> line;  // the drawn line; on its own object unless set

  void EnableLine(bool on);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  // A pass cut short by the object going off is not waited for.
  void OnDisable() override { passRunning_ = false; }

 private:
  engine::Routine PathPass();
  bool passRunning_ = false;
};

}  // namespace game
