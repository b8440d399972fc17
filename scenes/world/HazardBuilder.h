// Builds the living world from its records (game/content/Hazards.h): a level's or free
// mode's hazards, the turn announcements and scripted cars on its roads, the map's prop
// sets, and the weather of a gameplay scene.
//
//   Hazards                    the group BuildHazards makes
//     StoneFall0..             trigger (stonefalltrigger) with its StoneInstPos
//     AnimalRun0.., Animal0..  trigger (animalruntrigger), the animal (tag "Hurdle"-free: it
//                              only crosses) and its EndPoint
//     ShopWindow0..            Pane (whole), BrokenGlass (glassbroke, off), GlassTrigger
//     BoxStack0..              Stack (whole), Burst (BoxExplosion, off), BoxTrigger, Pond
//     Trolley0..               TrollyScript, its TowBar trigger, Load0.. (propsscript), Marker
//     Platform0..              a shuttling deck (PlateformAttach)
//     FireFighter0..           a walking firefighter (tag "FireFighter") and its
//                              NextAnim0.. triggers (firefightertrigger)
//     TurnLeftRight0..         turn announcements (TrunLeftRightScript)
//     CarAI0.., ScriptedCar0.. scripted traffic (CarAITrigger, CarTweenScript)
//   RandomProps                randomprops over one child per prop set
//   WeatherManager             the run's weather, its effects and skies
#pragma once

#include <vector>

#include "engine/object.h"
#include "game/content/Hazards.h"

namespace engine {
class Camera;
}

namespace scenes::world {

struct HazardObjects {
  engine::GameObject* root = nullptr;
  std::vector<engine::GameObject*> stoneFalls, animalTriggers, animals, glass, boxStacks, trolleys, platforms,
      firefighters, turns, scriptedCarTriggers;
};

HazardObjects BuildHazards(const game::content::HazardsRecord& hazards, engine::Transform* parent);
engine::GameObject* BuildPropSets(const std::vector<game::content::PropSetRecord>& sets,
                                  engine::Transform* parent);
// The scene's WeatherManager: rain and mist riding with `camera`, the three skies and looks.
engine::GameObject* BuildWeather(engine::Camera* camera);

// The truck's lights (hidden by day) and its trolley coupling point, added to a built truck.
void AddTruckLights(engine::GameObject* truck, float width, float length, float cabHeight);
void AddTrolleyHitch(engine::GameObject* truck, float length);

// Names of the truck's parts these add.
inline constexpr const char* kTrolleyHitch = "TrollyTrigger";
inline constexpr const char* kTruckLights = "VehicleLights";

}  // namespace scenes::world
