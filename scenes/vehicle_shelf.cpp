#include "scenes/vehicle_shelf.h"

#include "engine/object.h"
#include "engine/render/visual.h"
#include "game/menus/VehicleSelection.h"

namespace scenes {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector3;

struct Row {
  const char* name;
  int price;
  std::array<float, 4> specs;
  Color paint;
};
const Row kTrucks[] = {
    {"Rookie", 0, {0.40f, 0.60f, 0.55f, 0.68f}, {0.86f, 0.18f, 0.14f, 1}},
    {"Hauler", 3000, {0.50f, 0.40f, 0.75f, 0.58f}, {0.16f, 0.36f, 0.78f, 1}},
    {"Sprinter", 6000, {0.60f, 0.80f, 0.52f, 0.74f}, {0.96f, 0.76f, 0.1f, 1}},
    {"Prairie", 10000, {0.45f, 0.42f, 0.63f, 0.60f}, {0.2f, 0.56f, 0.28f, 1}},
    {"Ridgeback", 16000, {0.70f, 0.65f, 0.71f, 0.82f}, {0.95f, 0.46f, 0.1f, 1}},
    {"Nomad", 24000, {0.58f, 0.55f, 0.79f, 0.90f}, {0.1f, 0.6f, 0.62f, 1}},
    {"Titan", 34000, {0.88f, 0.75f, 0.83f, 0.76f}, {0.52f, 0.24f, 0.7f, 1}},
    {"Comet", 46000, {0.65f, 0.89f, 0.65f, 0.95f}, {0.92f, 0.93f, 0.95f, 1}},
    {"Goliath", 0, {0.89f, 0.85f, 0.90f, 0.98f}, {0.12f, 0.12f, 0.14f, 1}},
    {"Monarch", 0, {0.95f, 0.95f, 0.95f, 0.99f}, {0.62f, 0.06f, 0.12f, 1}},
};
const Row kTankers[] = {
    {"Classic", 0, {}, {0.78f, 0.8f, 0.84f, 1}},   {"Long Haul", 2500, {}, {0.95f, 0.95f, 0.93f, 1}},
    {"Chemist", 7500, {}, {0.96f, 0.55f, 0.12f, 1}}, {"Jet Fuel", 15000, {}, {0.24f, 0.5f, 0.3f, 1}},
    {"Gold Line", 0, {}, {0.9f, 0.72f, 0.22f, 1}},
};

void Part(GameObject* parent, engine::Visual::Shape shape, Vector3 size, Vector3 offset, Color color) {
  GameObject* go = GameObject::Create("Part", parent->transform());
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = shape;
  v->size = size;
  v->offset = offset;
  v->color = color;
}

GameObject* Truck(engine::Transform* parent, const std::string& name, Color paint) {
  GameObject* t = GameObject::Create(name, parent);
  Part(t, engine::Visual::Shape::kBox, {2.5f, 0.6f, 7}, {0, 0.9f, 0}, {0.15f, 0.15f, 0.17f, 1});
  Part(t, engine::Visual::Shape::kBox, {2.5f, 2.4f, 2.2f}, {0, 2.3f, 2.3f}, paint);
  return t;
}

GameObject* Tanker(engine::Transform* parent, const std::string& name, Color paint, float z = 0) {
  GameObject* t = GameObject::Create(name, parent);
  Part(t, engine::Visual::Shape::kBox, {2.3f, 2.3f, 10}, {0, 2.2f, z}, paint);
  return t;
}
}  // namespace

VehicleShelf FillShelf(engine::Transform* root, game::VehicleSelection& vs) {
  VehicleShelf shelf;
  shelf.specNames = {"SPEED", "ACCELERATION", "HANDLING", "BRAKING"};
  std::array<float, 4>* specs[] = {&vs.specCar1Value, &vs.specCar2Value, &vs.specCar3Value, &vs.specCar4Value,
                                   &vs.specCar5Value, &vs.specCar6Value, &vs.specCar7Value, &vs.specCar8Value,
                                   &vs.specCar9Value, &vs.specCar10Value};
  for (int i = 0; i < 10; ++i) {
    const Row& r = kTrucks[i];
    GameObject* model = Truck(root, "Truck" + std::to_string(i + 1), r.paint);
    model->SetActive(false);
    vs.playerList.push_back(model);
    vs.playerPrice.push_back(r.price);
    vs.truckNames.push_back(r.name);
    *specs[i] = r.specs;
    shelf.truckColors.push_back(r.paint);
  }
  for (int i = 0; i < 5; ++i) {
    const Row& r = kTankers[i];
    GameObject* model = Tanker(root, "Tanker" + std::to_string(i + 1), r.paint);
    model->SetActive(false);
    vs.TankerList.push_back(model);
    vs.TankerPrice.push_back(r.price);
    vs.tankerNames.push_back(r.name);
    shelf.tankerNames.push_back(r.name);
    shelf.tankerColors.push_back(r.paint);
  }
  GameObject* showcase = GameObject::Create("MainMenuVehicle", root);
  Truck(showcase->transform(), "Truck", kTrucks[0].paint)->transform()->localPosition({0, 0, 5});
  Tanker(showcase->transform(), "Tanker", kTankers[0].paint, -4);
  showcase->SetActive(false);
  shelf.showcase = showcase;
  return shelf;
}

}  // namespace scenes
