// "VehicleLineup": the ten trucks side by side, each with a tanker, on a yard; a scene for
// looking at the fleet (`fuelrun desktop --first-scene VehicleLineup`), not part of play.
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "scenes/world/TruckBuilder.h"

namespace scenes::world {
namespace {

void BuildLineup() {
  engine::GameObject* yard = engine::GameObject::Create("Yard");
  auto* ground = yard->AddComponent<engine::Visual>();
  ground->shape = engine::Visual::Shape::kQuad;
  ground->size = {120, 1, 80};
  ground->color = {0.42f, 0.42f, 0.44f, 1};
  for (int i = 0; i < game::content::kTruckCount; ++i) {
    float x = (static_cast<float>(i) - 4.5f) * 5.0f;
    engine::GameObject* model = BuildTruckModel(i, nullptr, i % game::content::kTankerCount);
    model->transform()->position({x, 0, 6});
    engine::GameObject* bay = engine::GameObject::Create("Bay", yard->transform());
    bay->transform()->position({x + 2.5f, 0, 0});
    auto* line = bay->AddComponent<engine::Visual>();
    line->shape = engine::Visual::Shape::kQuad;
    line->size = {0.15f, 1, 30};
    line->color = {0.95f, 0.95f, 0.9f, 1};
    line->unlit = true;
  }
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->transform()->position({-16, 9, 24});
  cam->transform()->LookAt({-2, 1.5f, 4});
  cam->AddComponent<engine::Camera>()->fieldOfView = 55;
}

const engine::SceneRegistration kLineup("VehicleLineup", BuildLineup);

}  // namespace
}  // namespace scenes::world
