/*
 * Builds the road graph and answers route queries on it. AddRoad rounds a polyline, then turns
 * each point into a reused or new node joined to the one before. FindPath and CalculatePath share
 * one A* search that sees the graph only through the callbacks they pass; CalculatePath first
 * projects both endpoints onto edges and adds them as two temporary nodes. A node's index is its
 * place in nodes_, which only grows until Clear, and an edge is stored at both of its ends.
 */
#include "kit/navigation/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace kit {

using engine::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979323846f;
constexpr float kArcStep = 10 * engine::kDegToRad;
constexpr float kMinCornerPointGap = 0.5f;

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

// Nearest point of segment ab to p on the ground plane: the parameter 0..1 along ab.
float SegmentParameter(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = Flat(b - a);
  float len2 = ab.sqrMagnitude();
  // The ends coincide on the ground plane, so the division below has no usable length; a stands
  // for the whole segment.
  if (len2 < 1e-12f) return 0;
  return std::clamp(Vector3::Dot(Flat(p - a), ab) / len2, 0.0f, 1.0f);
}

// A 2D rotation on the ground plane that turns +x towards +z for positive angles.
Vector3 RotatePlanar(Vector3 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.z * s, v.y, v.x * s + v.z * c};
}

// Positive when turning from a to b goes from +x towards +z, the same sense as RotatePlanar.
float Cross2(Vector3 a, Vector3 b) {
  return a.x * b.z - a.z * b.x;
}

}  // namespace

float PlanarDistance(Vector3 a, Vector3 b) {
  return Flat(a - b).magnitude();
}

float DistanceToPolyline(Vector3 p, const std::vector<Vector3>& points) {
  if (points.empty()) return kInf;
  if (points.size() == 1) return PlanarDistance(p, points[0]);
  float best = kInf;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    float t = SegmentParameter(p, points[i], points[i + 1]);
    best = std::min(best, PlanarDistance(p, Vector3::Lerp(points[i], points[i + 1], t)));
  }
  return best;
}

std::vector<Vector3> RoundCorners(const std::vector<Vector3>& points, float radius) {
  // Without an inner point there is no corner to round. The negated test also turns away a NaN
  // radius.
  if (points.size() < 3 || !(radius > 0)) return points;
  std::vector<Vector3> out{points.front()};
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    Vector3 a = points[i - 1], b = points[i], c = points[i + 1];
    Vector3 u = Flat(b - a), w = Flat(c - b);
    float lu = u.magnitude(), lw = w.magnitude();
    if (lu < 1e-4f || lw < 1e-4f) {
      out.push_back(b);
      continue;
    }
    u = u / lu;
    w = w / lw;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    float turn = std::acos(std::clamp(Vector3::Dot(u, w), -1.0f, 1.0f));
    if (turn < 1 * engine::kDegToRad || turn > kPi - 1e-3f) {
      out.push_back(b);  // straight on, or a dead-end reversal that no arc can round
      continue;
    }
    // Each neighbouring corner may use up to half of a shared segment.
    float tangent = std::min({radius * std::tan(turn / 2), lu / 2, lw / 2});
    // The radius that fits the shortened tangent. A 90 degree turn at radius 10 needs a tangent of
    // 10, but beside a 12 m segment it gets 6, so the arc's radius becomes 6 too.
    float r = tangent / std::tan(turn / 2);
    Vector3 p1 = b - u * tangent;
    Vector3 side{u.z, 0, -u.x};
    // Of the two perpendiculars, the one leaning towards the outgoing segment puts the centre
    // inside the bend.
    if (Vector3::Dot(side, w) < 0) side = -side;
    Vector3 centre = p1 + side * r;
    Vector3 spoke = p1 - centre;
    float sweep = Cross2(spoke, (b + w * tangent) - centre) >= 0 ? turn : -turn;
    // Rounded up so that no step exceeds 10 degrees: a 45 degree turn takes 5 steps of 9 degrees,
    // giving 6 points.
    int steps = std::max(1, static_cast<int>(std::ceil(turn / kArcStep)));
    for (int k = 0; k <= steps; ++k) {
      float f = static_cast<float>(k) / static_cast<float>(steps);
      Vector3 q = centre + RotatePlanar(spoke, sweep * f);
      q.y = b.y;
      // Two arcs that each use half of a shared segment meet at its middle; this keeps that point
      // from appearing twice.
      if (PlanarDistance(q, out.back()) >= 1e-3f) out.push_back(q);
    }
  }
  if (PlanarDistance(points.back(), out.back()) >= 1e-3f) out.push_back(points.back());
  return out;
}

int RoadGraph::AddNode(Vector3 position) {
  nodes_.push_back({position, {}});
  return static_cast<int>(nodes_.size()) - 1;
}

bool RoadGraph::AddEdge(int a, int b) {
  int n = static_cast<int>(nodes_.size());
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return false;
  auto& ea = nodes_[static_cast<size_t>(a)].edges;
  // Searching one end's list is enough, because edges are entered at both ends together.
  if (std::find(ea.begin(), ea.end(), b) != ea.end()) return false;
  ea.push_back(b);
  nodes_[static_cast<size_t>(b)].edges.push_back(a);
  ++edgeCount_;
  return true;
}

std::vector<int> RoadGraph::AddRoad(const std::vector<Vector3>& points, float cornerRadius,
                                    float snapDistance) {
  std::vector<int> ids;
  for (const Vector3& p : RoundCorners(points, cornerRadius)) {
    // Nodes laid earlier by this same call are candidates too. On an arc of radius 2 the points
    // are about 0.35 m apart, so at the default snap distance some fold into the node before;
    // AddEdge then refuses the self-join and the index is not repeated.
    int id = NearestNode(p);
    if (id < 0 || PlanarDistance(position(id), p) > snapDistance) id = AddNode(p);
    if (!ids.empty()) AddEdge(ids.back(), id);
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  return ids;
}

void RoadGraph::Clear() {
  nodes_.clear();
  edgeCount_ = 0;
}

int RoadGraph::NearestNode(Vector3 p) const {
  int best = -1;
  float bestD = kInf;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    float d = PlanarDistance(nodes_[i].position, p);
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

RoadProjection RoadGraph::Project(Vector3 p) const {
  RoadProjection best;
  best.distance = kInf;
  for (size_t i = 0; i < nodes_.size(); ++i)
    for (int j : nodes_[i].edges) {
      // Skipping the lower neighbour also means that `from` is the smaller index of the edge in
      // the result.
      if (static_cast<size_t>(j) < i) continue;  // each edge once
      Vector3 a = nodes_[i].position, b = nodes_[static_cast<size_t>(j)].position;
      float t = SegmentParameter(p, a, b);
      Vector3 q = Vector3::Lerp(a, b, t);
      float d = PlanarDistance(p, q);
      if (d < best.distance) best = {true, static_cast<int>(i), j, t, q, d};
    }
  if (!best.valid) best.distance = 0;
  return best;
}

namespace {

// A* over the real nodes plus two stand-ins: the start's and the destination's points on
// the road. `extra(n, relax)` offers the stand-in edges of node n.
struct Search {
  struct Item {
    float f;
    int node;
    bool operator>(const Item& o) const { return f > o.f; }
  };
  // g holds the cheapest cost found so far, infinite for nodes not reached. Run does not reset
  // these members, so each search needs a fresh object.
  std::vector<float> g;
  std::vector<int> parent;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;

  explicit Search(size_t count) : g(count, kInf), parent(count, -1) {}

  template <class Neighbours, class Estimate>
  bool Run(int start, int goal, Neighbours&& neighbours, Estimate&& estimate) {
    g[static_cast<size_t>(start)] = 0;
    open.push({estimate(start), start});
    while (!open.empty()) {
      Item it = open.top();
      open.pop();
      float gn = g[static_cast<size_t>(it.node)];
      // A node is pushed again whenever its cost improves, and the older entry stays queued. If it
      // was queued at 12 and later at 9, the entry of 12 is skipped here when it surfaces.
      if (it.f > gn + estimate(it.node) + 1e-4f) continue;  // a stale entry
      // Stopping when the goal is taken from the queue, not when it is first reached, leaves time
      // for a cheaper way in to be found.
      if (it.node == goal) return true;
      neighbours(it.node, [&](int next, float cost) {
        float candidate = gn + cost;
        if (candidate + 1e-6f < g[static_cast<size_t>(next)]) {
          g[static_cast<size_t>(next)] = candidate;
          parent[static_cast<size_t>(next)] = it.node;
          open.push({candidate + estimate(next), next});
        }
      });
    }
    return false;
  }

  // Follows the parents back from the goal until the start's -1, so it gives a route only after
  // Run has returned true.
  std::vector<int> Chain(int goal) const {
    std::vector<int> out;
    for (int n = goal; n >= 0; n = parent[static_cast<size_t>(n)])
      out.push_back(n);
    std::reverse(out.begin(), out.end());
    return out;
  }
};

}  // namespace

std::vector<int> RoadGraph::FindPath(int from, int to) const {
  int n = static_cast<int>(nodes_.size());
  // Equal valid indices pass this test and give a chain of one node.
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  Vector3 goal = position(to);
  Search s(nodes_.size());
  bool found = s.Run(
      from, to,
      [&](int node, auto&& relax) {
        for (int next : neighbours(node))
          relax(next, PlanarDistance(position(node), position(next)));
      },
      [&](int node) { return PlanarDistance(position(node), goal); });
  return found ? s.Chain(to) : std::vector<int>{};
}

bool RoadGraph::CalculatePath(Vector3 start, Vector3 destination, std::vector<Vector3>& corners) const {
  corners.clear();
  RoadProjection ps = Project(start), pd = Project(destination);
  if (!ps.valid || !pd.valid) return false;
  const int n = static_cast<int>(nodes_.size());
  const int S = n, G = n + 1;
  auto at = [&](int node) { return node == S ? ps.point : node == G ? pd.point : position(node); };
  bool sameEdge = (ps.from == pd.from && ps.to == pd.to) || (ps.from == pd.to && ps.to == pd.from);

  Search s(nodes_.size() + 2);
  bool found = s.Run(
      S, G,
      [&](int node, auto&& relax) {
        if (node == S) {
          relax(ps.from, PlanarDistance(ps.point, position(ps.from)));
          relax(ps.to, PlanarDistance(ps.point, position(ps.to)));
          // Without this link, points at 40 m and 60 m along a 100 m edge would be joined through
          // an end node, at 100 m instead of 20 m.
          if (sameEdge) relax(G, PlanarDistance(ps.point, pd.point));
          return;
        }
        if (node == G) return;
        for (int next : neighbours(node))
          relax(next, PlanarDistance(position(node), position(next)));
        // The destination's point can be entered only from the ends of its own edge, or directly
        // from the start on that edge.
        if (node == pd.from || node == pd.to) relax(G, PlanarDistance(position(node), pd.point));
      },
      [&](int node) { return PlanarDistance(at(node), pd.point); });
  if (!found) return false;

  auto add = [&](Vector3 p) {
    if (corners.empty() || PlanarDistance(p, corners.back()) >= kMinCornerPointGap) corners.push_back(p);
  };
  // The true start goes in first, so its road point is dropped when it lies within the gap.
  corners.push_back(start);
  for (int node : s.Chain(G))
    add(at(node));
  // The destination's road point is the end, even when it lies within the gap of the last one.
  if (corners.size() > 1 && PlanarDistance(corners.back(), pd.point) > 1e-4f) corners.back() = pd.point;
  // When the whole route lies within the gap of the start, its end is added regardless, so a
  // successful route has at least two corners.
  if (corners.size() == 1) corners.push_back(pd.point);
  return true;
}

}  // namespace kit
