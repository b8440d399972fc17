// The levels as data (content/levels/mission_NN.json, parking_NN.json): where the truck
// starts and finishes, the checkpoints in driving order, the further tasks, pickups,
// obstacles and drop-off zones, whether the level is driven without a tanker or with two,
// its refuelling stops and its countdown `LevelTime`. The route rule: the road graph joins
// every task's start, checkpoints and finish, and `LevelTime` leaves at least
// kLevelTimeSpareSeconds at the built-in driver's cruise speed over the whole route.
#pragma once

#include <string>
#include <vector>

#include "game/content/World.h"

namespace game::content {

inline constexpr int kMissionLevelCount = 20;
inline constexpr int kParkingLevelCount = 10;
// What each refuelling bar takes to fill (0.006 a frame at 60 frames a second).
inline constexpr float kRefuelBarSeconds = 2.8f;
inline constexpr float kLevelTimeSpareSeconds = 20;
inline constexpr float kMinimumMissionRoute = 600;  // metres

struct AreaRecord {
  engine::Vector3 position;
  engine::Vector3 size{10, 1, 10};
  float yaw = 0;
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("size", size);
    v("yaw", yaw);
  }
};

// A solid obstacle ("Hurdle"): "barrier", "crate", "barrel" or "cone".
struct ObstacleRecord {
  std::string kind = "barrier";
  engine::Vector3 position;
  engine::Vector3 size{2.4f, 1.2f, 1};
  float yaw = 0;
  template <class V>
  void Visit(V& v) {
    v("kind", kind);
    v("position", position);
    v("size", size);
    v("yaw", yaw);
  }
};

// A task after the first: its start (`StartPos2`, `StartPos3`), finish (`FinalPos2`,
// `FinalPos3`) and checkpoints (`Task2CheckPoints`, `Task3CheckPoints`).
struct TaskRecord {
  Pose start;
  Pose finish;
  std::vector<engine::Vector3> checkpoints;
  bool isJustTruck = false;  // the tanker stays behind for this task
  template <class V>
  void Visit(V& v) {
    v("start", start);
    v("finish", finish);
    v("checkpoints", checkpoints);
    v("isJustTruck", isJustTruck);
  }
};

struct LevelRecord {
  int number = 0;
  std::string mode = "mission";  // "mission" or "parking"
  std::string description;       // the mission description panel's text
  std::string destinationPlace;  // the world place the level ends at (missions)
  bool isJustTruck = false;
  bool isDoubleTanker = false;
  Pose start;   // the level object's first child: where the truck starts
  Pose finish;  // "FPos": where the finish point goes
  std::vector<engine::Vector3> checkpoints;
  engine::Vector3 routeDestination;  // `LineRenderFinalPos`
  std::vector<TaskRecord> tasks;
  int refuelStops = 0;
  bool isPetrolFirstCutscene = false;
  float levelTime = 0;  // seconds of countdown (missions)
  std::vector<engine::Vector3> coinBoxes;
  std::vector<engine::Vector3> timers;
  std::vector<ObstacleRecord> obstacles;
  std::vector<Pose> hurdleCars;
  std::vector<AreaRecord> dropZones;  // tagged "Ground"
  AreaRecord bay;                     // parking: the marked bay the truck ends in
  HazardsRecord hazards;
  template <class V>
  void Visit(V& v) {
    v("number", number);
    v("mode", mode);
    v("description", description);
    v("destinationPlace", destinationPlace);
    v("isJustTruck", isJustTruck);
    v("isDoubleTanker", isDoubleTanker);
    v("start", start);
    v("finish", finish);
    v("checkpoints", checkpoints);
    v("routeDestination", routeDestination);
    v("tasks", tasks);
    v("refuelStops", refuelStops);
    v("isPetrolFirstCutscene", isPetrolFirstCutscene);
    v("levelTime", levelTime);
    v("coinBoxes", coinBoxes);
    v("timers", timers);
    v("obstacles", obstacles);
    v("hurdleCars", hurdleCars);
    v("dropZones", dropZones);
    v("bay", bay);
    v("hazards", hazards);
  }
  bool parking() const { return mode == "parking"; }
};

// The file of a level: "levels/mission_04.json", "levels/parking_10.json".
std::string LevelFileName(bool parking, int number);

// The route of a level along the roads: every task from its start through its checkpoints
// to its finish. False (with `error` saying which leg) when the roads join no leg.
struct LevelRoute {
  std::vector<float> taskMetres;
  float metres = 0;
};
bool MeasureRoute(const kit::RoadGraph& graph, const LevelRecord& level, LevelRoute& route,
                  std::string& error);
// The countdown the route needs at least: the drive at the built-in driver's cruise speed,
// each refuelling bar, and the spare seconds.
float MinimumLevelTime(const LevelRoute& route, const LevelRecord& level);

void ValidateLevel(const LevelRecord& level, const WorldFile& world, const kit::RoadGraph& graph,
                   const std::string& file, Problems& problems);

struct LevelSet {
  std::vector<LevelRecord> mission;  // index = level number - 1
  std::vector<LevelRecord> parking;
};
// Reads, checks and returns every level of the content folder `dir`.
bool LoadLevels(const std::string& dir, const WorldFile& gameplay, const WorldFile& parking, LevelSet& out,
                Problems& problems);
// Everything the content folder holds, checked together (what `fuelrun content check` runs).
bool CheckContent(const std::string& dir, Problems& problems);

// The levels, read once from the content folder (problems logged as warnings); a missing
// level is an empty record with its number.
const LevelSet& Levels();

}  // namespace game::content
