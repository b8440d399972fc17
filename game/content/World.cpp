#include "game/content/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/settings.h"
#include "kit/navigation/RoadGraph.h"

namespace game::content {

namespace {
const char* const kRoadKinds[] = {"street", "highway", "country", "aisle"};
const char* const kPlaceKinds[] = {"petrolStation", "depot",      "airport", "farm",      "accident",
                                   "repairYard",    "petrolPump", "square",  "parkingLot"};
// The places the missions' and free mode's texts send the player to.
const char* const kGameplayPlaces[] = {"petrolStation", "depot",      "airport",   "farm",
                                       "accident",      "repairYard", "petrolPump"};
// Free mode's five missions: the zone index and the level it plays.
constexpr int kZoneLevels[] = {8, 13, 14, 6, 19};

template <size_t N>
bool OneOf(const std::string& s, const char* const (&options)[N]) {
  for (const char* o : options)
    if (s == o) return true;
  return false;
}
std::string At(const char* array, size_t i) {
  return std::string(array) + "[" + std::to_string(i) + "]";
}

void LogProblems(const Problems& problems) {
  for (const Problem& p : problems.items())
    engine::Log::Warning("content: " + p.file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
}

const WorldFile& Cached(const char* file) {
  static std::map<std::string, WorldFile> cache;
  std::string key = engine::ContentDir() + "/" + file;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  WorldFile world;
  Problems problems;
  LoadWorld(engine::ContentDir(), file, world, problems);
  LogProblems(problems);
  return cache.emplace(key, std::move(world)).first->second;
}
}  // namespace

const PlaceRecord* WorldFile::FindPlace(const std::string& placeName) const {
  for (const PlaceRecord& p : places)
    if (p.name == placeName) return &p;
  return nullptr;
}

void BuildRoadGraph(const WorldFile& world, kit::RoadGraph& graph) {
  for (const RoadRecord& r : world.roads)
    if (r.points.size() >= 2) graph.AddRoad(r.points, r.cornerRadius);
}

float DistanceToRoad(const WorldFile& world, engine::Vector3 p, float* halfWidth) {
  float best = std::numeric_limits<float>::infinity();
  for (const RoadRecord& r : world.roads) {
    float d = kit::DistanceToPolyline(p, kit::RoundCorners(r.points, r.cornerRadius));
    if (d < best) {
      best = d;
      if (halfWidth) *halfWidth = r.width / 2;
    }
  }
  return best;
}

void ValidateWorld(const WorldFile& w, const std::string& file, bool gameplay, Problems& problems) {
  if (w.roads.empty()) problems.Add(file, "roads", "a map needs roads");
  std::set<std::string> names;
  for (size_t i = 0; i < w.roads.size(); ++i) {
    const RoadRecord& r = w.roads[i];
    std::string path = At("roads", i);
    if (r.name.empty() || !names.insert(r.name).second)
      problems.Add(file, path + ".name", "every road needs a name of its own");
    if (!OneOf(r.kind, kRoadKinds))
      problems.Add(file, path + ".kind", "\"" + r.kind + "\" is no kind of road");
    if (r.points.size() < 2) problems.Add(file, path + ".points", "a road needs two points or more");
    if (!(r.width >= 4 && r.width <= 30)) problems.Add(file, path + ".width", "must be 4 to 30 m");
    if (r.cornerRadius < 0) problems.Add(file, path + ".cornerRadius", "must not be negative");
  }
  ValidateHazards(w.hazards, w, true, file, "hazards", problems);
  ValidatePropSets(w.propSets, w, file, problems);
  // Every road must be reachable from the first: one network, no islands.
  kit::RoadGraph graph;
  BuildRoadGraph(w, graph);
  if (graph.nodeCount() > 1) {
    for (size_t i = 0; i < w.roads.size(); ++i) {
      if (w.roads[i].points.size() < 2) continue;
      int a = graph.NearestNode(w.roads.front().points.front());
      int b = graph.NearestNode(w.roads[i].points.front());
      if (graph.FindPath(a, b).empty())
        problems.Add(file, At("roads", i), "is not joined to the rest of the roads");
    }
  }
  names.clear();
  for (size_t i = 0; i < w.places.size(); ++i) {
    const PlaceRecord& p = w.places[i];
    if (p.name.empty() || !names.insert(p.name).second)
      problems.Add(file, At("places", i) + ".name", "every place needs a name of its own");
    if (!OneOf(p.kind, kPlaceKinds))
      problems.Add(file, At("places", i) + ".kind", "\"" + p.kind + "\" is no kind of place");
  }
  if (!gameplay) return;
  for (const char* kind : kGameplayPlaces) {
    bool found =
        std::any_of(w.places.begin(), w.places.end(), [&](const PlaceRecord& p) { return p.kind == kind; });
    if (!found) problems.Add(file, "places", std::string("the map has no place of kind \"") + kind + "\"");
  }
  if (w.buildings.size() < 30)
    problems.Add(file, "buildings",
                 "the town needs 30 buildings or more, has " + std::to_string(w.buildings.size()));
  if (w.spawnPoints.size() < 3)
    problems.Add(file, "spawnPoints", "free mode needs three spawn points or more (the last is never used)");
  for (size_t i = 0; i < w.spawnPoints.size(); ++i) {
    float half = 0;
    if (DistanceToRoad(w, w.spawnPoints[i].position, &half) > half)
      problems.Add(file, At("spawnPoints", i) + ".position", "is off the road");
  }
  if (w.missionZones.size() != 5) problems.Add(file, "missionZones", "free mode has five mission zones");
  for (size_t i = 0; i < w.missionZones.size(); ++i) {
    const ZoneRecord& z = w.missionZones[i];
    if (z.index < 0 || z.index > 4 || kZoneLevels[z.index] != z.level)
      problems.Add(file, At("missionZones", i),
                   "zone " + std::to_string(z.index) + " must play level " +
                       (z.index >= 0 && z.index <= 4 ? std::to_string(kZoneLevels[z.index])
                                                     : std::string("8, 13, 14, 6 or 19")));
  }
  std::map<int, int> perVehicle;
  std::set<std::string> keys;
  for (size_t i = 0; i < w.cards.size(); ++i) {
    const CardRecord& c = w.cards[i];
    if (c.truckNo != 9 && c.truckNo != 10 && c.truckNo != 15)
      problems.Add(file, At("cards", i) + ".truckNo", "must be 9, 10 or 15");
    ++perVehicle[c.truckNo];
    if (c.key.empty() || !keys.insert(c.key).second)
      problems.Add(file, At("cards", i) + ".key", "every card needs a collected key of its own");
  }
  for (int no : {9, 10, 15})
    if (perVehicle[no] != 5)
      problems.Add(
          file, "cards",
          "vehicle " + std::to_string(no) + " needs five cards, has " + std::to_string(perVehicle[no]));
}

bool LoadWorld(const std::string& dir, const std::string& file, WorldFile& out, Problems& problems) {
  size_t before = problems.size();
  if (ReadContentFile(dir, file, out, problems))
    ValidateWorld(out, file, file == kGameplayWorldFile, problems);
  return problems.size() == before;
}

const WorldFile& GameplayWorld() {
  return Cached(kGameplayWorldFile);
}
const WorldFile& ParkingWorld() {
  return Cached(kParkingWorldFile);
}

}  // namespace game::content
