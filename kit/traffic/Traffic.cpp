#include "kit/traffic/Traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/render/visual.h"
#include "engine/time.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/vehicle/Trailer.h"
#include "kit/vehicle/VehicleController.h"

namespace kit {

namespace {
float EdgeLength(const RoadGraph& g, int a, int b) {
  return PlanarDistance(g.position(a), g.position(b));
}

// The player's truck or the tanker it tows.
bool PlayersVehicle(const engine::RaycastHit& hit) {
  if (!hit.rigidbody) return false;
  if (hit.rigidbody->GetComponent<VehicleController>()) return true;
  auto* trailer = hit.rigidbody->GetComponent<Trailer>();
  return trailer && trailer->towingVehicle();
}

engine::Handle<TrafficManager> g_current;
}  // namespace

TrafficManager* TrafficManager::current() {
  return g_current.get();
}

void TrafficManager::OnEnable() {
  g_current = this;
}

void TrafficManager::OnDisable() {
  if (g_current.get() == this) g_current = nullptr;
}

// ---- manager ------------------------------------------------------------------------

std::vector<TrafficCar*> TrafficManager::Cars() const {
  std::vector<TrafficCar*> out;
  if (!container_ || !container_->activeInHierarchy()) container_ = engine::GameObject::Find(kContainerName);
  engine::GameObject* container = container_.get();
  if (!container) return out;
  for (engine::Transform* child : container->transform()->children())
    if (auto* car = child->gameObject()->GetComponent<TrafficCar>();
        car && child->gameObject()->activeInHierarchy())
      out.push_back(car);
  return out;
}

bool TrafficManager::LanePose(const RoadGraph& g, int from, int to, float along, float laneOffset,
                              engine::Vector3& position, float& yawDegrees) {
  int count = static_cast<int>(g.nodeCount());
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  engine::Vector3 a = g.position(from), b = g.position(to);
  engine::Vector3 d = b - a;
  d.y = 0;
  float length = d.magnitude();
  if (length < 1e-4f) return false;
  engine::Vector3 dir = d / length;
  engine::Vector3 right{dir.z, 0, -dir.x};
  position = a + dir * std::clamp(along, 0.0f, length) + right * laneOffset;
  position.y = 0;
  // A yaw of 0 faces +z and a positive yaw turns towards +x.
  yawDegrees = std::atan2(dir.x, dir.z) * engine::kRadToDeg;
  return true;
}

void TrafficManager::NextEdge(TrafficCar* car, const RoadNetwork& roads) {
  const RoadGraph& g = roads.graph;
  const auto& next = g.neighbours(car->to);
  std::vector<int> choices;
  for (int n : next)
    if (n != car->from) choices.push_back(n);
  if (choices.empty()) choices.push_back(car->from);  // a dead end: turn back
  int pick = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
  car->previous = car->from;
  car->from = car->to;
  car->to = pick;
  car->along = 0;
}

void TrafficManager::Drive(TrafficCar* car, const RoadNetwork& roads, const std::vector<TrafficCar*>& all,
                           float dt) {
  const RoadGraph& g = roads.graph;
  if (car->from < 0 || car->to < 0) return;
  float length = EdgeLength(g, car->from, car->to);

  // The nearest car ahead on the same lane, and anything solid straight ahead.
  float gapAhead = 1e9f;
  for (TrafficCar* other : all) {
    if (other == car || other->from != car->from || other->to != car->to) continue;
    float gap = other->along - car->along - carLength;
    if (other->along > car->along && gap < gapAhead) gapAhead = gap;
  }
  engine::Transform* t = car->transform();
  engine::Vector3 forward = t->forward();
  engine::Vector3 nose = t->position() + forward * (carLength * 0.5f + 0.3f);
  engine::RaycastHit hit;
  bool player = false;
  // A car that gave way keeps the truck in sight from where it backed off to.
  if (engine::Physics::Raycast(nose, forward, &hit, lookAhead + car->backedOff)) {
    bool self = hit.collider && hit.collider->gameObject() == car->gameObject();
    if (!self && hit.distance < gapAhead) {
      gapAhead = hit.distance;
      player = PlayersVehicle(hit);
    }
  }

  // The truck in (or at) the junction ahead: wait short of it.
  if (VehicleController* truck = VehicleController::current()) {
    float toJunction = length - car->along;
    if (toJunction < junctionRadius &&
        PlanarDistance(truck->transform()->position(), g.position(car->to)) < junctionRadius) {
      float wait = std::max(0.0f, toJunction - 4);
      if (wait < gapAhead) {
        gapAhead = wait;
        player = true;  // held up by the truck all the same: it may be what the truck waits for
      }
    }
  }

  // Speed that still lets the car stop within the gap it has.
  float allowed = gapAhead <= safeGap ? 0.0f : std::sqrt(2 * braking * (gapAhead - safeGap));
  float wanted = std::min(car->cruiseSpeed, allowed);
  car->blocked = wanted < 0.5f;
  if (car->speed < wanted)
    car->speed = std::min(wanted, car->speed + acceleration * dt);
  else
    car->speed = std::max(wanted, car->speed - braking * dt);

  // The tie-break with the player: the truck may be waiting for this car (a junction, or a
  // truck in this lane), so a car held up by the truck gives way after a moment, backing
  // off along its lane (never past the start of its road edge) until the truck has room.
  // Once it gives way it stays back while the truck is still in its way (it would creep
  // back into the truck's path otherwise), and drives on when the truck has gone.
  car->heldByPlayer = player && (car->blocked || car->backedOff > 0) ? car->heldByPlayer + dt : 0;
  if (!player) car->backedOff = 0;
  if (car->heldByPlayer >= yieldAfter) car->speed = 0;
  if (car->heldByPlayer >= yieldAfter && car->backedOff < yieldDistance) {
    if (car->along <= 0 && car->previous >= 0 && EdgeLength(g, car->previous, car->from) > 0) {
      // Back out of the junction into the road it came by.
      car->to = car->from;
      car->from = car->previous;
      car->previous = -1;
      length = EdgeLength(g, car->from, car->to);
      car->along = length;
    }
    float back = std::min({yieldSpeed * dt, car->along, yieldDistance - car->backedOff});
    car->along -= back;
    car->backedOff += back;
    car->speed = 0;
  }

  car->along += car->speed * dt;
  while (car->along >= length && length > 0) {
    float rest = car->along - length;
    NextEdge(car, roads);
    length = EdgeLength(g, car->from, car->to);
    car->along = rest;
  }
  engine::Vector3 pos;
  float yaw;
  if (!LanePose(g, car->from, car->to, car->along, laneOffset, pos, yaw)) return;
  pos.y = t->position().y;
  if (auto* body = car->GetComponent<engine::Rigidbody>()) {
    body->MovePosition(pos);
    body->MoveRotation(engine::Quaternion::Euler(0, yaw, 0));
  } else {
    t->position(pos);
    t->eulerAngles({0, yaw, 0});
  }
}

void TrafficManager::FixedUpdate() {
  RoadNetwork* roads = RoadNetwork::current();
  if (!roads) return;
  float dt = engine::Time::fixedDeltaTime();
  auto cars = Cars();
  for (TrafficCar* car : cars)
    if (car->enabled()) Drive(car, *roads, cars, dt);
}

// ---- spawner ------------------------------------------------------------------------

engine::GameObject* TrafficSpawner::Container() {
  if (engine::GameObject* found = engine::GameObject::FindIncludingInactive(TrafficManager::kContainerName))
    return found;
  return engine::GameObject::Create(TrafficManager::kContainerName);
}

TrafficCar* TrafficSpawner::SpawnCar(int from, int to, float along) {
  engine::GameObject* go = engine::GameObject::Create("TrafficCar", Container()->transform());
  go->tag("TrafficCar");
  auto* visual = go->AddComponent<engine::Visual>();
  visual->size = {1.9f, 1.5f, 4.2f};
  visual->offset = {0, 0.75f, 0};
  visual->color = colors[cars_.size() % 4];
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->isKinematic(true);
  go->AddComponent<engine::BoxCollider>()->size({1.9f, 1.5f, 4.2f});
  auto* car = go->AddComponent<TrafficCar>();
  car->from = from;
  car->to = to;
  car->along = along;
  car->cruiseSpeed = engine::Random::Range(9.0f, 13.0f);
  engine::Vector3 pos;
  float yaw;
  RoadNetwork* roads = RoadNetwork::current();
  if (roads && TrafficManager::LanePose(roads->graph, from, to, along, manager ? manager->laneOffset : 1.8f,
                                        pos, yaw)) {
    go->transform()->position(pos);
    go->transform()->eulerAngles({0, yaw, 0});
  }
  cars_.emplace_back(car);
  return car;
}

void TrafficSpawner::Clear() {
  for (auto& c : cars_)
    if (c) engine::Destroy(c->gameObject());
  cars_.clear();
}

void TrafficSpawner::OnEnable() {
  nextCheck_ = 0;
}
void TrafficSpawner::OnDisable() {
  Clear();
}

void TrafficSpawner::Update() {
  nextCheck_ -= engine::Time::deltaTime();
  if (nextCheck_ > 0) return;
  nextCheck_ = checkInterval;
  Populate();
}

void TrafficSpawner::Populate() {
  std::erase_if(cars_, [](const engine::Handle<TrafficCar>& c) { return !c; });
  RoadNetwork* roads = RoadNetwork::current();
  if (!roads || !player) return;
  engine::Vector3 centre = player->transform()->position();
  for (auto& c : cars_)
    if (c && PlanarDistance(c->transform()->position(), centre) > despawnRadius)
      engine::Destroy(c->gameObject());
  std::erase_if(cars_,
                [](const engine::Handle<TrafficCar>& c) { return !c || c->gameObject()->destroyed(); });

  const RoadGraph& g = roads->graph;
  int attempts = 0;
  while (static_cast<int>(cars_.size()) < maxCars && attempts++ < 20 && g.nodeCount() > 1) {
    int a = engine::Random::Range(0, static_cast<int>(g.nodeCount()));
    const auto& next = g.neighbours(a);
    if (next.empty()) continue;
    int b = next[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(next.size())))];
    float length = EdgeLength(g, a, b);
    float along = engine::Random::Range(0.0f, length);
    engine::Vector3 at = g.position(a) + (g.position(b) - g.position(a)) * (length > 0 ? along / length : 0);
    float d = PlanarDistance(at, centre);
    if (d < minSpawnDistance || d > spawnRadius) continue;
    // Leave room: no car appears on top of another.
    bool free = true;
    for (auto& c : cars_)
      if (c && PlanarDistance(c->transform()->position(), at) < 12) free = false;
    if (free) SpawnCar(a, b, along);
  }
}

}  // namespace kit
