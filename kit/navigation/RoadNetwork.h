// The road network of a scene: a component holding the level's road graph, so the path
// finder, the route line and the autopilot find the roads of whatever level is loaded.
#pragma once

#include "engine/object.h"
#include "engine/ui/color.h"
#include "kit/navigation/RoadGraph.h"

namespace kit {

class RoadNetwork : public engine::Component {
 public:
  // Filled by the scene's builder (usually through graph.AddRoad); read by the path finder.
  RoadGraph graph;

  // The network of the loaded scenes: the enabled one switched on last, or null.
  static RoadNetwork* current();

  // Lays the roads out for the front end: a flat quad `width` metres wide along every edge,
  // as child objects named "Road". Call once the graph is built; a second call adds a second set.
  void AddVisuals(float width, engine::Color color = {0.28f, 0.28f, 0.3f, 1});

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  unsigned long long enabledOrder_ = 0;
};

}  // namespace kit
