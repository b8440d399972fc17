/*
 * Loads the level files, checks each against its map and works out whether its countdown can be
 * met. `LoadLevels` builds one road graph per world, reads the files in number order and passes
 * each record to `ValidateLevel`, which tests placement, hazards and the task plan before
 * measuring the route and comparing the time. Problems are gathered in one list, and success means
 * that a call added none to it. `CheckContent` runs this along with the other content files, while
 * `Levels` keeps the result per content folder.
 */
#include "game/content/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/log.h"
#include "engine/settings.h"
#include "game/content/Cutscenes.h"
#include "game/content/Vehicles.h"
#include "kit/navigation/RoadGraph.h"
#include "kit/vehicle/Autopilot.h"

namespace game::content {

namespace {

// The task plans the levels' cutscene scripts play out: which levels carry a second (and
// third) task, which of those leave the tanker behind, and which refuel.
struct TaskPlan {
  int level;
  // Counts the entries of `LevelRecord::tasks`, which leaves out the first task: 1 means the level
  // has two tasks in all.
  int extraTasks;
  // Compared with `tasks[0].isJustTruck`; a third task's flag is not tied to the plan.
  bool secondJustTruck;
};
// A level missing from this table must have no further tasks, so adding one to a level's file
// needs an entry here as well.
constexpr TaskPlan kTaskPlans[] = {{4, 1, true}, {14, 1, true}, {20, 1, true}, {13, 2, false}};
// Binding both ways: a mission listed here must have a refuelling stop, and one that is not listed
// must have none.
constexpr int kRefuelLevels[] = {3, 10, 13, 17, 19};
const char* const kObstacleKinds[] = {"barrier", "crate", "barrel", "cone"};

// Solid obstacles keep this far from a road's centre line, so the lane stays open.
constexpr float kLaneClearance = 3.2f;
// Pickups and checkpoints lie on the road, or this close to its edge.
constexpr float kRoadSlack = 1.5f;

std::string At(const char* array, size_t i) {
  return std::string(array) + "[" + std::to_string(i) + "]";
}
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Sums the distances in plan, so slopes add nothing. An empty list or a single point gives 0.
float PolylineLength(const std::vector<engine::Vector3>& points) {
  float sum = 0;
  for (size_t i = 1; i < points.size(); ++i)
    sum += kit::PlanarDistance(points[i - 1], points[i]);
  return sum;
}

// Drives the stops in order: start, checkpoints, finish. Each leg is routed on its own and the
// first one without a path ends the measuring, leaving `metres` with the legs before it, so the
// value counts only when this returns true.
bool MeasureTask(const kit::RoadGraph& graph, const Pose& start,
                 const std::vector<engine::Vector3>& checkpoints, const Pose& finish, float& metres,
                 std::string& error, const std::string& what) {
  std::vector<engine::Vector3> stops{start.position};
  stops.insert(stops.end(), checkpoints.begin(), checkpoints.end());
  stops.push_back(finish.position);
  metres = 0;
  for (size_t i = 1; i < stops.size(); ++i) {
    std::vector<engine::Vector3> corners;
    if (!graph.CalculatePath(stops[i - 1], stops[i], corners)) {
      // `stops` holds the start at index 0, so checkpoint k sits at k + 1. The names count from 0
      // to match the JSON paths: a failure at i = 2 reads "checkpoint 0" to "checkpoint 1", or to
      // the finish if there is no second checkpoint.
      std::string from = i == 1 ? "the start" : "checkpoint " + std::to_string(i - 2);
      std::string to = i + 1 == stops.size() ? "the finish" : "checkpoint " + std::to_string(i - 1);
      error = what + ": no road joins " + from + " to " + to;
      return false;
    }
    metres += PolylineLength(corners);
  }
  return true;
}

void CheckOnRoad(const WorldFile& world, engine::Vector3 p, const std::string& file, const std::string& path,
                 Problems& problems) {
  float half = 0;
  float d = DistanceToRoad(world, p, &half);
  if (d > half + kRoadSlack)
    problems.Add(file, path, "lies " + Number(d) + " m from the nearest road's centre");
}

// Null means the level has just its first task. The pointer leads into the constant table, so it
// stays valid.
const TaskPlan* PlanOf(int level) {
  for (const TaskPlan& p : kTaskPlans)
    if (p.level == level) return &p;
  return nullptr;
}

void LogProblems(const Problems& problems) {
  for (const Problem& p : problems.items())
    engine::Log::Warning("content: " + p.file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
}

}  // namespace

std::string LevelFileName(bool parking, int number) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "levels/%s_%02d.json", parking ? "parking" : "mission", number);
  return buf;
}

// Adds up the tasks' own routes; the gap from one task's finish to the next one's start is not
// counted. On failure `taskMetres` keeps the tasks measured so far and `metres` stays 0.
bool MeasureRoute(const kit::RoadGraph& graph, const LevelRecord& level, LevelRoute& route,
                  std::string& error) {
  route = {};
  float m = 0;
  if (!MeasureTask(graph, level.start, level.checkpoints, level.finish, m, error, "task 1")) return false;
  route.taskMetres.push_back(m);
  for (size_t i = 0; i < level.tasks.size(); ++i) {
    const TaskRecord& t = level.tasks[i];
    // `tasks[0]` is the level's second task, hence the + 2 in its name.
    if (!MeasureTask(graph, t.start, t.checkpoints, t.finish, m, error, "task " + std::to_string(i + 2)))
      return false;
    route.taskMetres.push_back(m);
  }
  for (float t : route.taskMetres)
    route.metres += t;
  return true;
}

// Dividing by 3.6 turns km/h into m/s. If the cruise speed were 36 km/h, or 10 m/s, a 600 m route
// with one refuelling stop would need 60 + 2.8 + 20 = 82.8 s.
float MinimumLevelTime(const LevelRoute& route, const LevelRecord& level) {
  float cruise = kit::Autopilot::kDefaultCruiseSpeedKmh / 3.6f;
  return route.metres / cruise + kRefuelBarSeconds * static_cast<float>(level.refuelStops) +
         kLevelTimeSpareSeconds;
}

// `graph` must be built from `world`, or the placement and route checks would judge different
// roads. An unknown mode is reported and then held to the mission rules, because `parking()` is
// true for "parking" alone.
void ValidateLevel(const LevelRecord& level, const WorldFile& world, const kit::RoadGraph& graph,
                   const std::string& file, Problems& problems) {
  bool parking = level.parking();
  if (level.mode != "mission" && level.mode != "parking")
    problems.Add(file, "mode", "must be \"mission\" or \"parking\"");
  if (level.isJustTruck && level.isDoubleTanker)
    problems.Add(file, "isDoubleTanker", "a level without a tanker cannot pull two");
  if (level.description.empty()) problems.Add(file, "description", "the mission panel needs a text");
  if (level.refuelStops < 0) problems.Add(file, "refuelStops", "must not be negative");

  CheckOnRoad(world, level.start.position, file, "start.position", problems);
  // A parking level's finish is tied to its bay further down instead, and the bay may lie off the
  // roads.
  if (!parking) CheckOnRoad(world, level.finish.position, file, "finish.position", problems);
  for (size_t i = 0; i < level.checkpoints.size(); ++i)
    CheckOnRoad(world, level.checkpoints[i], file, At("checkpoints", i), problems);
  for (size_t t = 0; t < level.tasks.size(); ++t) {
    std::string path = At("tasks", t);
    CheckOnRoad(world, level.tasks[t].start.position, file, path + ".start.position", problems);
    CheckOnRoad(world, level.tasks[t].finish.position, file, path + ".finish.position", problems);
    if (level.tasks[t].checkpoints.empty())
      problems.Add(file, path + ".checkpoints", "a task needs checkpoints");
    for (size_t i = 0; i < level.tasks[t].checkpoints.size(); ++i)
      CheckOnRoad(world, level.tasks[t].checkpoints[i], file, path + "." + At("checkpoints", i), problems);
  }
  for (size_t i = 0; i < level.coinBoxes.size(); ++i)
    CheckOnRoad(world, level.coinBoxes[i], file, At("coinBoxes", i), problems);
  for (size_t i = 0; i < level.timers.size(); ++i)
    CheckOnRoad(world, level.timers[i], file, At("timers", i), problems);
  for (size_t i = 0; i < level.obstacles.size(); ++i) {
    const ObstacleRecord& o = level.obstacles[i];
    bool known = false;
    for (const char* k : kObstacleKinds)
      known = known || o.kind == k;
    if (!known) problems.Add(file, At("obstacles", i) + ".kind", "\"" + o.kind + "\" is no kind of obstacle");
    // Parking levels may put obstacles anywhere, since there the lane need not stay open.
    if (!parking && DistanceToRoad(world, o.position) < kLaneClearance)
      problems.Add(file, At("obstacles", i) + ".position", "blocks the lane: keep obstacles on the shoulder");
  }
  for (size_t i = 0; i < level.dropZones.size(); ++i) {
    const AreaRecord& z = level.dropZones[i];
    float half = 0;
    // Half the longer side, whatever the yaw. A 10 by 10 m zone gives 5, so its centre has to be
    // at least 2.5 m beyond the road's half width from the centre line.
    float reach = std::max(z.size.x, z.size.z) / 2;
    if (DistanceToRoad(world, z.position, &half) < reach * 0.5f + half)
      problems.Add(file, At("dropZones", i), "covers the road: a drop-off lies beside it");
  }

  // Goes by the level's own flag, so a mission that drops the tanker only for a later task still
  // may not have trolleys.
  ValidateHazards(level.hazards, world, level.isJustTruck || parking, file, "hazards", problems);
  // Turn announcements and scripted cars are not in this count, so a mission with nothing else
  // still fails.
  if (!parking && level.hazards.hazardCount() == 0)
    problems.Add(file, "hazards", "a mission sets off a hazard of its own on the way");

  if (parking) {
    if (!(level.bay.size.x > 0 && level.bay.size.z > 0))
      problems.Add(file, "bay", "a parking level ends in a bay");
    if (kit::PlanarDistance(level.finish.position, level.bay.position) > 3)
      problems.Add(file, "finish.position", "must lie in the bay");
  } else {
    if (level.checkpoints.size() < 4)
      problems.Add(
          file, "checkpoints",
          "a mission needs four checkpoints or more, has " + std::to_string(level.checkpoints.size()));
    if (!world.FindPlace(level.destinationPlace))
      problems.Add(file, "destinationPlace", "\"" + level.destinationPlace + "\" is no place of the map");
    const TaskPlan* plan = PlanOf(level.number);
    // No plan means no further tasks are wanted, so a surplus task is reported just like a missing
    // one.
    size_t wanted = plan ? static_cast<size_t>(plan->extraTasks) : 0;
    if (level.tasks.size() != wanted)
      problems.Add(file, "tasks",
                   "level " + std::to_string(level.number) + " has " + std::to_string(wanted) +
                       " further task(s), not " + std::to_string(level.tasks.size()));
    else if (plan && level.tasks[0].isJustTruck != plan->secondJustTruck)
      problems.Add(file, "tasks[0].isJustTruck",
                   plan->secondJustTruck ? "this level's second task leaves the tanker behind"
                                         : "this level's second task takes the tanker along");
    bool refuels = std::find(std::begin(kRefuelLevels), std::end(kRefuelLevels), level.number) !=
                   std::end(kRefuelLevels);
    // Compares two yes-or-no answers, so the number of stops is free as long as it is above 0 on a
    // refuelling level.
    if (refuels != (level.refuelStops > 0))
      problems.Add(file, "refuelStops", refuels ? "this level refuels" : "this level has no refuelling stop");
  }

  LevelRoute route;
  std::string error;
  // Parking levels must be joined by road too. Without a complete route there is no length to
  // judge, so the checks end here rather than add follow-on problems.
  if (!MeasureRoute(graph, level, route, error)) {
    problems.Add(file, "checkpoints", error);
    return;
  }
  if (!parking) {
    if (route.metres < kMinimumMissionRoute)
      problems.Add(file, "checkpoints",
                   "the route is " + Number(route.metres) + " m, a mission drives 600 m or more");
    // Already includes the spare seconds, so a countdown equal to it passes.
    float needed = MinimumLevelTime(route, level);
    if (level.levelTime < needed)
      problems.Add(file, "levelTime",
                   Number(level.levelTime) + " s cannot be met with 20 s left: the route of " +
                       Number(route.metres) + " m needs " + Number(needed) +
                       " s at the built-in driver's cruise speed");
  }
}

// Problems that were in the list before the call do not affect the result, which lets several
// loaders share one list.
bool LoadLevels(const std::string& dir, const WorldFile& gameplay, const WorldFile& parking, LevelSet& out,
                Problems& problems) {
  size_t before = problems.size();
  // Built once per world and shared by all its levels.
  kit::RoadGraph gameplayGraph, parkingGraph;
  BuildRoadGraph(gameplay, gameplayGraph);
  BuildRoadGraph(parking, parkingGraph);
  for (bool isParking : {false, true}) {
    int count = isParking ? kParkingLevelCount : kMissionLevelCount;
    auto& list = isParking ? out.parking : out.mission;
    list.clear();
    for (int n = 1; n <= count; ++n) {
      std::string file = LevelFileName(isParking, n);
      LevelRecord level;
      // Set before reading, so that a level whose file cannot be read still carries its number and
      // mode.
      level.number = n;
      level.mode = isParking ? "parking" : "mission";
      // A file that fails to read is not validated, which would bury the real cause under
      // complaints about empty fields.
      if (ReadContentFile(dir, file, level, problems)) {
        if (level.number != n)
          problems.Add(file, "number",
                       "the file of level " + std::to_string(n) + " says " + std::to_string(level.number));
        if (level.parking() != isParking) problems.Add(file, "mode", "does not match the file's name");
        ValidateLevel(level, isParking ? parking : gameplay, isParking ? parkingGraph : gameplayGraph, file,
                      problems);
      }
      // Appended even after a failed read or check: the index must stay level number - 1, and
      // skipping one would shift every level after it.
      list.push_back(std::move(level));
    }
  }
  return problems.size() == before;
}

// Goes on after a failure so that one run shows everything. The loaders' results are ignored
// because the size of the list tells the same. The worlds have to come before the levels, which
// are checked against them.
bool CheckContent(const std::string& dir, Problems& problems) {
  size_t before = problems.size();
  VehiclesFile vehicles;
  LoadVehicles(dir, vehicles, problems);
  WorldFile gameplay, parking;
  LoadWorld(dir, kGameplayWorldFile, gameplay, problems);
  LoadWorld(dir, kParkingWorldFile, parking, problems);
  LevelSet levels;
  LoadLevels(dir, gameplay, parking, levels, problems);
  CutscenesFile cutscenes;  // the Mission levels' cutscenes and their descriptions
  LoadCutscenes(dir, cutscenes, problems);
  return problems.size() == before;
}

// Cached by folder, so changing the content folder loads a fresh set while the old one is kept. A
// set with problems is cached as well, so its warnings are logged once and a corrected file is not
// picked up until the program restarts.
const LevelSet& Levels() {
  static std::map<std::string, LevelSet> cache;
  std::string dir = engine::ContentDir();
  auto it = cache.find(dir);
  if (it != cache.end()) return it->second;
  LevelSet set;
  Problems problems;
  LoadLevels(dir, GameplayWorld(), ParkingWorld(), set, problems);
  LogProblems(problems);
  // A `std::map` does not move its elements when it grows, so references handed out earlier stay
  // valid.
  return cache.emplace(dir, std::move(set)).first->second;
}

}  // namespace game::content
