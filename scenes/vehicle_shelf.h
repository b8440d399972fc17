// The garage's vehicles: the models on the turntable, the menu's showcase truck, and the
// prices, names and spec bars the garage controller shows, all from the vehicles' content.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/color.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class VehicleSelection;
}

namespace scenes {

struct VehicleShelf {
  std::vector<std::string> specNames;  // the bars' labels
  std::vector<std::string> tankerNames;
  std::vector<engine::Color> truckColors, tankerColors;
  engine::GameObject* showcase = nullptr;  // the menu's truck with its tanker (hidden)
};

// Builds the models under `root` (all hidden) and fills the controller's vehicle data.
VehicleShelf FillShelf(engine::Transform* root, game::VehicleSelection& vs);

}  // namespace scenes
