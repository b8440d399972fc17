// A path-finder agent: stands where its object stands and, given a destination, holds the
// route there along the roads of the scene's network as corner points. It plans; it does
// not move its object (the route line and the autopilot do the driving).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "kit/navigation/RoadNetwork.h"

namespace kit {

class NavAgent : public engine::Component {
 public:
  // The roads to plan on; null uses RoadNetwork::current() at each SetDestination.
  engine::Handle<RoadNetwork> network;

  // The agent's position: its object's. Warp moves the object there (keeping any path).
  engine::Vector3 position() const;
  void Warp(engine::Vector3 position);

  // Plans the route from the agent's position at once. False, with no path, when there is
  // no network or no road joins the two points. Calling it again replans.
  bool SetDestination(engine::Vector3 destination);
  engine::Vector3 destination() const { return destination_; }
  bool hasPath() const { return !corners_.empty(); }
  // The route's corners, from the agent's position to the destination as the road reaches it.
  const std::vector<engine::Vector3>& corners() const { return corners_; }
  // Metres along the corners from the first to the last (0 without a path).
  float remainingDistance() const;
  // Drops the path; harmless without one.
  void ResetPath();
  // What the route line does when it has copied the path: the agent keeps its corners but
  // holds still. Cleared by the next SetDestination.
  bool isStopped() const { return stopped_; }
  void isStopped(bool stopped) { stopped_ = stopped; }

 private:
  engine::Vector3 destination_;
  std::vector<engine::Vector3> corners_;
  bool stopped_ = false;
};

}  // namespace kit
