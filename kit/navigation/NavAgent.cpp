/*
 * Plans routes over the road graph and holds the resulting corners until the next plan or a reset
 * replaces or drops them.
 */
#include "kit/navigation/NavAgent.h"

namespace kit {

engine::Vector3 NavAgent::position() const {
  return transform()->position();
}

void NavAgent::Warp(engine::Vector3 position) {
  transform()->position(position);
}

bool NavAgent::SetDestination(engine::Vector3 destination) {
  destination_ = destination;
  stopped_ = false;
  RoadNetwork* roads = network ? network.get() : RoadNetwork::current();
  // Having no network counts as a failed plan: the old corners go, but destination_ keeps the new
  // request.
  if (!roads || !roads->graph.CalculatePath(position(), destination, corners_)) {
    corners_.clear();
    return false;
  }
  return true;
}

float NavAgent::remainingDistance() const {
  float total = 0;
  for (size_t i = 1; i < corners_.size(); ++i)
    total += PlanarDistance(corners_[i - 1], corners_[i]);
  return total;
}

void NavAgent::ResetPath() {
  corners_.clear();
}

}  // namespace kit
