/*
 * Copies the vehicle content into the selection controller and builds a switched-off model for
 * each truck and tanker under one shared root. Every pass of a loop adds one entry to each list it
 * fills, so in lists that start out empty one index means the same vehicle throughout. Labels,
 * paints, tanker names and a separate showcase truck come back in the returned struct.
 */
#include "scenes/vehicle_shelf.h"

#include <algorithm>

#include "engine/object.h"
#include "game/content/Vehicles.h"
#include "game/menus/VehicleSelection.h"
#include "scenes/world/TruckBuilder.h"

namespace scenes {

namespace {
using engine::GameObject;
using game::VehicleSelection;

// The bars as the content stores them (floats: 0.95f shows as 95%).
std::array<float, VehicleSelection::kSpecs> Bars(const game::content::TruckRecord& truck) {
  // Zero-filled first, so a record with fewer specs than bars leaves the rest at 0; surplus specs
  // are dropped.
  std::array<float, VehicleSelection::kSpecs> bars{};
  for (size_t i = 0; i < bars.size() && i < truck.specs.size(); ++i)
    bars[i] = truck.specs[i];
  return bars;
}
}  // namespace

VehicleShelf FillShelf(engine::Transform* root, VehicleSelection& vs) {
  const game::content::VehiclesFile& file = game::content::Vehicles();
  VehicleShelf shelf;
  shelf.specNames = file.specNames;
  // Entry i belongs to truck i, so this order must follow the content's truck order.
  std::array<float, VehicleSelection::kSpecs>* specs[] = {
      &vs.specCar1Value, &vs.specCar2Value, &vs.specCar3Value, &vs.specCar4Value, &vs.specCar5Value,
      &vs.specCar6Value, &vs.specCar7Value, &vs.specCar8Value, &vs.specCar9Value, &vs.specCar10Value};
  // Trucks beyond the controller's slots are ignored; specs[i] relies on kTrucks being no larger
  // than the table above.
  int trucks = std::min<int>(VehicleSelection::kTrucks, static_cast<int>(file.trucks.size()));
  for (int i = 0; i < trucks; ++i) {
    const auto& r = file.trucks[static_cast<size_t>(i)];
    GameObject* model = world::BuildTruckModel(i, root);
    // Named as the garage's lists name them, so scripts read "VehicleRoot/Truck3".
    model->name(world::TruckName(i));
    model->SetActive(false);
    vs.playerList.push_back(model);
    vs.playerPrice.push_back(r.price);
    vs.truckNames.push_back(r.name);
    *specs[i] = Bars(r);
    shelf.truckColors.push_back(r.look.paint);
  }
  int tankers = std::min<int>(VehicleSelection::kTankers, static_cast<int>(file.tankers.size()));
  for (int i = 0; i < tankers; ++i) {
    const auto& r = file.tankers[static_cast<size_t>(i)];
    GameObject* model = world::BuildTankerModel(i, root);
    model->name(world::TankerName(i));
    model->SetActive(false);
    vs.TankerList.push_back(model);
    vs.TankerPrice.push_back(r.price);
    vs.tankerNames.push_back(r.name);
    shelf.tankerNames.push_back(r.name);
    shelf.tankerColors.push_back(r.look.paint);
  }
  // The menu's showcase: the first truck with the first tanker, turned to show its side.
  GameObject* showcase = world::BuildTruckModel(0, root, 0);
  showcase->name("MainMenuVehicle");
  showcase->transform()->localPosition({0, 0, 4.5f});
  showcase->SetActive(false);
  shelf.showcase = showcase;
  return shelf;
}

}  // namespace scenes
