// Scripted traffic: a trigger on the road that sets a prepared car in motion when the
// truck reaches it (a car pulling out in front, a car crossing a junction).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace game {

// The prepared animation of one car: it drives through `points` in `duration` seconds.
class CarTweenScript : public engine::Component {
 public:
  std::vector<engine::Vector3> points;
  float duration = 4;
  bool played = false;
  // Starts the drive; a second call does nothing.
  void Play();
};

class CarAITrigger : public engine::Component {
 public:
  engine::Handle<game::CarTweenScript> CarTweenScript;
};

}  // namespace game
