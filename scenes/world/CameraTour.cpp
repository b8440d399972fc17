/*
 * Moves its object along the stops by turning elapsed unscaled time into a leg and a fraction of
 * it, so a time scale of 0 does not halt the tour.
 */
#include "scenes/world/CameraTour.h"

#include "engine/time.h"

namespace scenes::world {

void CameraTour::Start() {
  Place(0);
}

void CameraTour::LateUpdate() {
  time_ += engine::Time::unscaledDeltaTime();
  Place(time_);
}

void CameraTour::Place(float t) {
  if (stops.empty()) return;
  float total = 0;
  for (size_t i = 1; i < stops.size(); ++i)
    total += stops[i].seconds;
  if (loop && total > 0) t = std::fmod(t, total);
  size_t i = 1;
  // With legs of 5 s and 3 s, t = 6 leaves 1 s in the second: a third of the way.
  while (i < stops.size() && t > stops[i].seconds)
    t -= stops[i++].seconds;
  if (i >= stops.size()) {
    transform()->position(stops.back().position);
    transform()->LookAt(stops.back().lookAt);
    return;
  }
  float f = stops[i].seconds > 0 ? engine::Clamp01(t / stops[i].seconds) : 1;
  transform()->position(engine::Vector3::Lerp(stops[i - 1].position, stops[i].position, f));
  transform()->LookAt(engine::Vector3::Lerp(stops[i - 1].lookAt, stops[i].lookAt, f));
}

}  // namespace scenes::world
