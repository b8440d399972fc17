// Tours of the "Game Play" world for looking at it and for timing it, not part of play:
//   "WorldTour"        holds on each place in turn (town, petrol station, depot, airport,
//                      farm, accident site, repair yard, petrol pump), 4 s each
//   "WorldFlythrough"  a camera at truck height flying the town's streets with the traffic
//                      running around it: the frame-time measurement's scene
//   "WorldFinish"      level 1's finish arch up close, its chase lights running
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "game/content/World.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/FollowCamera.h"
#include "scenes/world/CameraTour.h"
#include "scenes/world/GameplayWorld.h"

namespace scenes::world {
namespace {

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
const engine::SceneRegistration kFlythrough("WorldFlythrough", BuildWorldFlythrough);

}  // namespace
}  // namespace scenes::world
