// Tours of the "Game Play" world for looking at it and for timing it, not part of play:
//   "WorldTour"        holds on each place in turn (town, petrol station, depot, airport,
//                      farm, accident site, repair yard, petrol pump), 4 s each
//   "WorldFlythrough"  a camera at truck height flying the town's streets with the traffic
//                      running around it: the frame-time measurement's scene
//   "WorldFinish"      level 1's finish arch up close, its chase lights running
//   "HazardTour"       holds on each of free mode's hazards in turn while a stand-in of the
//                      truck sets it off: the rock fall, the cow, the shop window, the boxes
//                      and their pond, the trolley, the platform and the firefighter, 6 s each
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "game/content/World.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/FollowCamera.h"
#include "scenes/world/CameraTour.h"
#include "scenes/world/GameplayWorld.h"
#include "scenes/world/HazardBuilder.h"

namespace scenes::world {
namespace {

using engine::GameObject;
using engine::Vector3;

CameraTour* TourCamera(GameplayWorld& w) {
  w.followCamera->enabled(false);
  return w.driveCameraObject->AddComponent<CameraTour>();
}

void BuildWorldTour() {
  GameplayWorld w = BuildGameplayWorld();
  PreviewLevel(w, 1);
  CameraTour* tour = TourCamera(w);
  tour->stops.push_back({{-75, 90, -330}, {-75, 0, -40}, 0});
  for (const game::content::PlaceRecord& p : game::content::GameplayWorld().places) {
    if (p.kind == "square") continue;
    float reach = p.kind == "airport" ? 150.0f : p.kind == "farm" ? 110.0f : 45.0f;
    Vector3 eye = p.position + Vector3{reach * 0.7f, reach * 0.45f, -reach * 0.8f};
    tour->stops.push_back({eye, p.position, 0.001f});
    tour->stops.push_back({eye, p.position, 4});
  }
}

void BuildWorldFlythrough() {
  GameplayWorld w = BuildGameplayWorld();
  CameraTour* tour = TourCamera(w);
  // Down the avenues and along the streets at about 50 km/h, 6 m up.
  const Vector3 path[] = {{0, 6, -290},    {0, 6, 150},    {300, 6, 150},  {300, 6, -300},
                          {-300, 6, -300}, {-300, 6, 300}, {-150, 6, 300}, {-150, 6, -150}};
  for (size_t i = 0; i < std::size(path); ++i) {
    Vector3 next = path[(i + 1) % std::size(path)];
    float seconds = i == 0 ? 0 : (path[i] - path[i - 1]).magnitude() / 14;
    tour->stops.push_back(
        {path[i], path[i] + (next - path[i]).normalized() * 60 + Vector3{0, -4, 0}, seconds});
  }
  w.trafficSpawner->player = w.driveCameraObject;
  w.trafficSpawner->gameObject()->SetActive(true);
  BuildWeather(w.camera);  // the stored weather's, as a run would have it
}

// A stand-in of the truck (tag "Player") that visits each trigger in turn, `every` seconds apart.
class TriggerVisitor : public engine::Component {
 public:
  std::vector<Vector3> visits;
  float every = 6, first = 1;

 protected:
  void Start() override {
    for (size_t i = 0; i < visits.size(); ++i)
      Invoke("visit", first + every * static_cast<float>(i), [this, i] { transform()->position(visits[i]); });
  }
};

void BuildHazardTour() {
  GameplayWorld w = BuildGameplayWorld();
  const game::content::HazardsRecord& h = game::content::GameplayWorld().hazards;
  BuildHazards(h, nullptr);
  BuildWeather(w.camera);
  CameraTour* tour = TourCamera(w);
  tour->loop = false;
  GameObject* visitor = GameObject::Create("TruckStandIn");
  visitor->tag("Player");
  visitor->transform()->position({0, 0, -5000});
  visitor->AddComponent<engine::Rigidbody>()->drag(100);
  auto* box = visitor->AddComponent<engine::BoxCollider>();
  box->isTrigger(true);
  box->size({2, 2, 2});
  auto* visits = visitor->AddComponent<TriggerVisitor>();
  // Each stop: fly in, hold while the stand-in sets the hazard off.
  auto hold = [&](Vector3 at, Vector3 trigger, float reach, Vector3 from = {1, 0, -0.9f}) {
    Vector3 eye = at + Vector3{from.x * reach, reach * 0.55f, from.z * reach};
    tour->stops.push_back({eye, at, tour->stops.empty() ? 0 : 0.001f});
    tour->stops.push_back({eye, at, 6});
    visits->visits.push_back(trigger);
  };
  for (auto& r : h.stoneFalls)
    hold(r.landing, r.trigger, 18);
  for (auto& r : h.animals)
    hold((r.start + r.end) * 0.5f, r.trigger, 22);
  for (auto& r : h.glass) {
    float yaw = r.yaw * engine::kDegToRad;  // from in front of the window
    hold(r.position, r.trigger, 12, {std::sin(yaw) + 0.4f, 0, std::cos(yaw)});
  }
  for (auto& r : h.boxStacks)
    hold(r.position, r.trigger, 16);
  for (auto& r : h.platforms)
    hold(r.from, {0, 0, -5000}, 24);
  for (auto& r : h.firefighters)
    if (!r.walk.empty()) hold(r.walk.front(), {0, 0, -5000}, 14);
}

void BuildWorldFinish() {
  GameplayWorld w = BuildGameplayWorld();
  PreviewLevel(w, 1);
  w.finishPoint->SetActive(true);
  Vector3 at = w.finishPoint->transform()->position();
  Vector3 ahead = w.finishPoint->transform()->forward();
  CameraTour* tour = TourCamera(w);
  tour->stops.push_back({at + ahead * 22 + Vector3{6, 6, 0}, at + Vector3{0, 3.5f, 0}, 0});
}

const engine::SceneRegistration kTour("WorldTour", BuildWorldTour);
const engine::SceneRegistration kWorldFinish("WorldFinish", BuildWorldFinish);
const engine::SceneRegistration kHazardTour("HazardTour", BuildHazardTour);
const engine::SceneRegistration kFlythrough("WorldFlythrough", BuildWorldFlythrough);

}  // namespace
}  // namespace scenes::world
