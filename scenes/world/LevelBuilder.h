// Builds a level object from its record (content/levels/*.json): what the run's
// `levelscript` sits on and what its fields point at.
//
//   LevelN                      the level object (switched off in the scene's `levels`)
//     StartPos                  first child: where the truck starts (`playerPosition`)
//     FPos                      tag "FPos": where the finish point goes
//     LineRenderFinalPos        the route line's destination
//     LevelsCheckPoints         CheckPoint0.. in driving order: tag "CheckPoint", a trigger
//                               across the road under a gate
//     StartPos2, FinalPos2, Task2CheckPoints    (levels with a second task)
//     StartPos3, FinalPos3, Task3CheckPoints    (level 13)
//     ExtraForTask1..3, extrathings             empty groups the cutscenes fill and switch
//     Pickups                   CoinsBox0.. (tag "CoinsBox"), Timer0.. (tag "Timer"): triggers
//     Obstacles                 Hurdle0.. (tag "Hurdle"), HurdleCar0.. (tag "HurdleCar"): solid
//     DropZones                 Ground0.. (tag "Ground"): water beside the road, a trigger
//     Hazards                   the level's hazards, turns and scripted cars (HazardBuilder.h)
//     Bay                       parking: the marked bay with its lines
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "game/content/Levels.h"
#include "scenes/world/HazardBuilder.h"

namespace kit {
class RoadGraph;
}

namespace scenes::world {

struct LevelObjects {
  engine::GameObject* level = nullptr;
  const game::content::LevelRecord* record = nullptr;
  engine::Transform* startPos = nullptr;
  engine::GameObject* fpos = nullptr;
  engine::Transform* lineRenderFinalPos = nullptr;
  std::vector<engine::GameObject*> checkpoints;  // `LevelsCheckPoints`
  std::vector<engine::GameObject*> task2CheckPoints, task3CheckPoints;
  engine::Transform* startPos2 = nullptr;  // null without a second task
  engine::Transform* finalPos2 = nullptr;
  engine::Transform* startPos3 = nullptr;  // null without a third task
  engine::Transform* finalPos3 = nullptr;
  engine::GameObject* extraForTask1 = nullptr;
  engine::GameObject* extraForTask2 = nullptr;
  engine::GameObject* extraForTask3 = nullptr;
  engine::GameObject* extrathings = nullptr;
  std::vector<engine::GameObject*> coinBoxes, timers, obstacles, hurdleCars, dropZones;
  HazardObjects hazards;
};

// "Level1".."Level20" (and the same names in the parking lot).
std::string LevelName(int number);

// Builds `level` under `parent`; `graph` turns its gates across the road.
LevelObjects BuildLevel(const game::content::LevelRecord& level, const kit::RoadGraph& graph,
                        engine::Transform* parent = nullptr);

}  // namespace scenes::world
