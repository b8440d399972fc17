// The road graph of a level: nodes at world positions on the ground plane joined by
// two-way edges whose cost is their length, with shortest routes by A*. Heights (y) are
// kept on the nodes but ignored by distances and projections, as the roads lie on the
// ground plane the physics simulates.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math.h"

namespace kit {

// Where a world point lands on the road: the nearest point of the nearest edge.
struct RoadProjection {
  bool valid = false;  // false when the graph has no edge
  int from = -1;       // the edge's end nodes
  int to = -1;
  float t = 0;  // 0 at `from`, 1 at `to`
  engine::Vector3 point;
  float distance = 0;  // metres from the world point, on the ground plane
};

class RoadGraph {
 public:
  // Adds a node and returns its index. Any time; indices stay valid until Clear.
  int AddNode(engine::Vector3 position);
  // Joins two nodes both ways. Joining a node to itself, an unknown index or a pair already
  // joined does nothing (and returns false).
  bool AddEdge(int a, int b);
  // Adds a road through `points` in order and returns its node indices. A corner sharper
  // than a straight line is rounded into an arc of `cornerRadius` metres (points every
  // 10 degrees; 0 keeps the corners sharp). A point within `snapDistance` metres of an
  // existing node reuses that node, so roads that meet share their junctions.
  std::vector<int> AddRoad(const std::vector<engine::Vector3>& points, float cornerRadius = 0,
                           float snapDistance = 0.5f);
  void Clear();

  size_t nodeCount() const { return nodes_.size(); }
  // Two-way edges, each counted once.
  size_t edgeCount() const { return edgeCount_; }
  // A node's world position and the nodes it is joined to; `node` must be a valid index.
  engine::Vector3 position(int node) const { return nodes_[static_cast<size_t>(node)].position; }
  const std::vector<int>& neighbours(int node) const { return nodes_[static_cast<size_t>(node)].edges; }

  // The nearest node to a point (ground plane), or -1 for an empty graph.
  int NearestNode(engine::Vector3 p) const;
  // The nearest point on any edge; invalid for a graph without edges.
  RoadProjection Project(engine::Vector3 p) const;

  // The shortest chain of nodes from `from` to `to` (both included), empty when no road
  // joins them or an index is unknown. A* with the straight-line distance as the estimate.
  std::vector<int> FindPath(int from, int to) const;
  // The route between two world points along the roads: the start, where it joins the road,
  // the nodes on the way, and the destination's point on the road (the destination as the
  // road reaches it). Points closer than 0.5 m to the one before are dropped. False (and
  // `corners` empty) when the graph has no edges or no road joins the two points.
  bool CalculatePath(engine::Vector3 start, engine::Vector3 destination,
                     std::vector<engine::Vector3>& corners) const;

 private:
  struct Node {
    engine::Vector3 position;
    std::vector<int> edges;
  };
  std::vector<Node> nodes_;
  size_t edgeCount_ = 0;
};

// Distance on the ground plane between two points (y ignored).
float PlanarDistance(engine::Vector3 a, engine::Vector3 b);
// Distance on the ground plane from `p` to the polyline through `points`; infinity for none.
float DistanceToPolyline(engine::Vector3 p, const std::vector<engine::Vector3>& points);
// The polyline with each corner rounded into an arc of `radius` metres (points every
// 10 degrees), as AddRoad lays it. A radius too large for the neighbouring segments shrinks
// to fit them.
std::vector<engine::Vector3> RoundCorners(const std::vector<engine::Vector3>& points, float radius);

}  // namespace kit
