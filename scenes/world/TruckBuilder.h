// Builds the trucks and tankers of content/vehicles.json as scene objects: the driven truck
// of a gameplay scene with its tankers, and look-only models for the garage and cutscenes.
//
// A driven truck (named after its record, e.g. "Truck3"):
//   TruckN                 tag "Player": Rigidbody, BoxCollider, VehicleController (tuned
//                          from its spec bars), the chassis Visual
//     Body                 cab, bonnet, sleeper, windows, lights, tanks (Visuals only)
//     Wheels               one child per wheel
//     PlayerBody           tag "PlayerBody": a trigger the size of the truck (moving platforms)
//     CheckPointCollider   tag "player": the trigger checkpoints react to
//     GroundSensor         a small trigger under the middle of the truck (drop-off zones)
//     All Audio Sources    the truck's sound sources live under it
//     TankSpawnPoint       where the first tanker's nose sits (the fifth wheel)
//     Tanker1..Tanker5     the first tanker per tanker index, hitched and switched off
//       SecondTankerSpawnPoint   tag "SecondTankerSpawnPoint": where a second tanker goes
// The engine is off; the truck object is switched on by the run.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/content/Vehicles.h"

namespace kit {
class VehicleController;
}

namespace scenes::world {

// Object names the run and the scripts reach the truck's parts by.
inline constexpr const char* kPlayerBody = "PlayerBody";
inline constexpr const char* kCheckPointCollider = "CheckPointCollider";
inline constexpr const char* kGroundSensor = "GroundSensor";
inline constexpr const char* kAllAudioSources = "All Audio Sources";
inline constexpr const char* kTankSpawnPoint = "TankSpawnPoint";
inline constexpr const char* kSecondTankerSpawnPoint = "SecondTankerSpawnPoint";

// "Truck1".."Truck10" by 0-based truck index, "Tanker1".."Tanker5" by tanker index.
std::string TruckName(int index);
std::string TankerName(int index);

struct TruckObjects {
  engine::GameObject* truck = nullptr;
  kit::VehicleController* controller = nullptr;
  // The first tanker of each tanker index (children of the truck, switched off): the run's
  // `tankerpref`. Empty when built without tankers.
  std::vector<engine::GameObject*> tankers;
  engine::Transform* tankSpawnPoint = nullptr;
};

// The truck of 0-based `index` of the game's vehicles at `position` facing `yaw` degrees,
// under `parent`; with `withTankers` it carries the five first tankers.
TruckObjects BuildTruck(int index, engine::Vector3 position, float yaw, engine::Transform* parent = nullptr,
                        bool withTankers = true);
// The same from a record (tests, the content check), tuned from `file`'s rules.
TruckObjects BuildTruck(const game::content::VehiclesFile& file, const game::content::TruckRecord& record,
                        const std::string& name, engine::Vector3 position, float yaw,
                        engine::Transform* parent = nullptr, bool withTankers = true);

// A tanker of 0-based `index` hitched behind `towing` (a truck or a tanker) and made its
// child: what the run copies behind the first tanker on double-tanker levels (its
// `tankerprefSecond`), placed at the towing tanker's "SecondTankerSpawnPoint".
engine::GameObject* BuildTanker(int index, engine::GameObject* towing, const std::string& name = "");
engine::GameObject* BuildTanker(const game::content::TankerRecord& record, engine::GameObject* towing,
                                const std::string& name);

// Look-only models (no body, no controller) centred on their object's origin, facing +z:
// the garage's showcase and the cutscenes' stand-ins. The truck model with `tanker` >= 0
// pulls that tanker's model.
engine::GameObject* BuildTruckModel(int index, engine::Transform* parent = nullptr, int tanker = -1);
engine::GameObject* BuildTankerModel(int index, engine::Transform* parent = nullptr);

// Sets a controller's tuning fields.
void ApplyTuning(const game::content::VehicleTuning& tuning, kit::VehicleController& controller);

}  // namespace scenes::world
