/*
 * Keeps a registry of enabled networks in the current engine and lays quads along a graph's edges.
 * Enabling stamps a network with a rising counter and disabling removes it; current() picks the
 * highest stamp among the active ones, so switching that one off hands over to the one enabled
 * before it.
 */
#include "kit/navigation/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/render/visual.h"

namespace kit {

namespace {
struct RoadNetworks : engine::EngineSystem {
  std::vector<engine::Handle<RoadNetwork>> live;
  unsigned long long counter = 0;
};
RoadNetworks& Registry() {
  return engine::Engine::Current()->System<RoadNetworks>();
}
}  // namespace

void RoadNetwork::OnEnable() {
  RoadNetworks& r = Registry();
  // A network switched off and on again gets a new stamp: with A at 1 and B at 2, A returns with 3
  // and wins.
  enabledOrder_ = ++r.counter;
  r.live.emplace_back(this);
}

void RoadNetwork::OnDisable() {
  std::erase_if(Registry().live,
                [this](const engine::Handle<RoadNetwork>& h) { return !h || h.get() == this; });
}

RoadNetwork* RoadNetwork::current() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  RoadNetwork* best = nullptr;
  for (auto& h : e->System<RoadNetworks>().live) {
    RoadNetwork* n = h.get();
    if (n && n->isActiveAndEnabled() && (!best || n->enabledOrder_ > best->enabledOrder_)) best = n;
  }
  return best;
}

void RoadNetwork::AddVisuals(float width, engine::Color color) {
  for (size_t i = 0; i < graph.nodeCount(); ++i)
    for (int j : graph.neighbours(static_cast<int>(i))) {
      if (static_cast<size_t>(j) < i) continue;
      engine::Vector3 a = graph.position(static_cast<int>(i)), b = graph.position(j);
      engine::Vector3 d = b - a;
      float length = std::sqrt(d.x * d.x + d.z * d.z);
      if (length < 1e-3f) continue;
      engine::GameObject* piece = engine::GameObject::Create("Road", transform());
      piece->transform()->position((a + b) * 0.5f);
      // A yaw of 0 faces +z, hence x before z: an edge along +x gives 90 degrees.
      piece->transform()->rotation(engine::Quaternion::Euler(0, std::atan2(d.x, d.z) * engine::kRadToDeg, 0));
      auto* v = piece->AddComponent<engine::Visual>();
      v->shape = engine::Visual::Shape::kQuad;
      // A little longer than the edge, so the pieces of a bend overlap instead of leaving wedges.
      v->size = {width, 0, length + width * 0.5f};
      v->color = color;
    }
}

}  // namespace kit
