/*
 * Loads the scene maps, checks that they can be played and answers questions about their roads.
 * Both map getters go through one cache, which loads a file on first use, logs its problems and
 * keeps what was read. Validation has two levels: roads, hazards, prop sets and place names for
 * either map, then the free mode rules for the gameplay map alone. The road checks rest on two
 * helpers that round corners by the same radius, one laying the roads into a graph and one
 * measuring the distance to them.
 */
#include "game/content/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/settings.h"
#include "game/freemode/FreeModeMissions.h"
#include "kit/navigation/RoadGraph.h"

namespace game::content {

namespace {
const char* const kRoadKinds[] = {"street", "highway", "country", "aisle"};
// Wider than the list of required places below: "square" and "parkingLot" are accepted on a map
// but not demanded.
const char* const kPlaceKinds[] = {"petrolStation", "depot",      "airport", "farm",      "accident",
                                   "repairYard",    "petrolPump", "square",  "parkingLot"};
// The places the missions' and free mode's texts send the player to.
const char* const kGameplayPlaces[] = {"petrolStation", "depot",      "airport",   "farm",
                                       "accident",      "repairYard", "petrolPump"};
// Free mode's mission zones stand on a road at the place their title names.
constexpr const char* kZonePlaceKinds[] = {"farm", "petrolPump", "repairYard", "accident", "airport"};
// The kinds are looked up by a zone's index, so they must stand in mission order with one for each
// mission. A mission added without its place stops the build here.
static_assert(std::size(kZonePlaceKinds) == kFreeModeMissionCount);
constexpr float kZoneNearPlace = 120;  // metres from the zone to its place at most
// Cards: one vehicle's cards far apart, some off the road but all within reach of one.
constexpr float kCardSpacing = 150;
constexpr size_t kCardsOffRoad = 3;
constexpr float kOffRoadMargin = 2;  // metres beyond the road's edge that count as off it
// Measured from the road's centre line, not from its edge.
constexpr float kCardReachFromRoad = 60;

// Height is left out, so points on a slope are compared as on the minimap.
float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
bool Finite(engine::Vector3 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
// Whether a ground point lies inside a building's (turned) footprint.
bool InsideBuilding(const BuildingRecord& b, engine::Vector3 p) {
  // The offset is turned back by the yaw into the building's own axes, then compared with half its
  // size. With yaw 90 and size 20 by 10, a point 8 m along z has lx = -8 and lz = 0, which is
  // inside, though unturned it would lie beyond the 5 m half depth. Points on the edge count as
  // inside.
  float rad = b.yaw * 3.14159265f / 180;
  float dx = p.x - b.position.x, dz = p.z - b.position.z;
  float lx = dx * std::cos(rad) - dz * std::sin(rad), lz = dx * std::sin(rad) + dz * std::cos(rad);
  return std::abs(lx) <= b.size.x / 2 && std::abs(lz) <= b.size.z / 2;
}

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

// The key holds folder and file, so the two maps share one cache without mixing. A map with
// problems is cached as it was read, with nothing made up for it, and is not read again. The
// reference stays valid because map entries do not move and none is erased.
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

// The first place with exactly this name, or null. The pointer leads into `places`, so it lasts
// only while that list is unchanged.
const PlaceRecord* WorldFile::FindPlace(const std::string& placeName) const {
  for (const PlaceRecord& p : places)
    if (p.name == placeName) return &p;
  return nullptr;
}

void BuildRoadGraph(const WorldFile& world, kit::RoadGraph& graph) {
  for (const RoadRecord& r : world.roads)
    if (r.points.size() >= 2) graph.AddRoad(r.points, r.cornerRadius);
}

// Nearest is judged by centre line alone; width plays no part in the choice, and on a tie the
// earlier road stays. With no roads the result is infinity and halfWidth is left untouched, so
// callers set it to 0 first and the point then counts as off the road.
float DistanceToRoad(const WorldFile& world, engine::Vector3 p, float* halfWidth) {
  float best = std::numeric_limits<float>::infinity();
  for (const RoadRecord& r : world.roads) {
    // Bends are rounded as in BuildRoadGraph, so a point is measured from the curve and not from
    // the sharp corner it cuts.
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
    // The negated form reports a NaN width too.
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
      // Too short a road is not in the graph and has been reported above; testing it would add a
      // second, misleading problem.
      if (w.roads[i].points.size() < 2) continue;
      int a = graph.NearestNode(w.roads.front().points.front());
      int b = graph.NearestNode(w.roads[i].points.front());
      if (graph.FindPath(a, b).empty())
        problems.Add(file, At("roads", i), "is not joined to the rest of the roads");
    }
  }
  // Names are unique within roads and within places, so a place may share a road's name.
  names.clear();
  for (size_t i = 0; i < w.places.size(); ++i) {
    const PlaceRecord& p = w.places[i];
    if (p.name.empty() || !names.insert(p.name).second)
      problems.Add(file, At("places", i) + ".name", "every place needs a name of its own");
    if (!OneOf(p.kind, kPlaceKinds))
      problems.Add(file, At("places", i) + ".kind", "\"" + p.kind + "\" is no kind of place");
  }
  // Other maps are done here; what follows needs the places, zones and cards of free mode.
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
    // The distance from the centre line is held against half the width: on a 10 m road 5 m passes
    // and 5.5 m does not.
    if (DistanceToRoad(w, w.spawnPoints[i].position, &half) > half)
      problems.Add(file, At("spawnPoints", i) + ".position", "is off the road");
  }
  if (w.missionZones.size() != kFreeModeMissionCount)
    problems.Add(file, "missionZones", "free mode has five mission zones");
  // Five zones with distinct indexes from 0 to 4 cover the missions exactly, so count, range and
  // duplicates together show that no mission lacks a zone.
  std::set<int> zoneIndexes;
  for (size_t i = 0; i < w.missionZones.size(); ++i) {
    const ZoneRecord& z = w.missionZones[i];
    std::string path = At("missionZones", i);
    // This must come first, because the index picks the row in both mission tables below. A zone
    // that fails skips its other checks.
    if (z.index < 0 || static_cast<size_t>(z.index) >= kFreeModeMissionCount) {
      problems.Add(file, path + ".index", "must be 0 to 4");
      continue;
    }
    const FreeModeMissionRow& m = kFreeModeMissions[z.index];
    if (!zoneIndexes.insert(z.index).second)
      problems.Add(file, path + ".index", "another zone has this index");
    if (m.level != z.level)
      problems.Add(file, path + ".level",
                   "zone " + std::to_string(z.index) + " must play level " + std::to_string(m.level));
    if (z.name != m.title) problems.Add(file, path + ".name", std::string("must read \"") + m.title + "\"");
    // The mission row holds its reward as text, so the number is turned into text to compare.
    if (std::to_string(z.reward) != m.reward)
      problems.Add(file, path + ".reward",
                   std::string("must be ") + m.reward + ", the level's three-star earning");
    if (!(z.radius >= 4 && z.radius <= 30)) problems.Add(file, path + ".radius", "must be 4 to 30 m");
    float half = 0;
    if (!Finite(z.position) || DistanceToRoad(w, z.position, &half) > half)
      problems.Add(file, path + ".position", "must stand on a road, where the truck drives into it");
    const char* kind = kZonePlaceKinds[z.index];
    // One place of the right kind within reach is enough, even if others of that kind are far
    // away.
    bool nearPlace = std::any_of(w.places.begin(), w.places.end(), [&](const PlaceRecord& p) {
      return p.kind == kind && FlatDistance(p.position, z.position) <= kZoneNearPlace;
    });
    if (!nearPlace)
      problems.Add(file, path + ".position",
                   std::string("must be within ") + std::to_string(int(kZoneNearPlace)) + " m of the " +
                       kind + " its title names");
  }
  std::map<int, int> perVehicle;
  std::set<std::string> keys;
  size_t offRoad = 0;
  for (size_t i = 0; i < w.cards.size(); ++i) {
    const CardRecord& c = w.cards[i];
    std::string path = At("cards", i);
    if (c.truckNo != 9 && c.truckNo != 10 && c.truckNo != 15)
      problems.Add(file, path + ".truckNo", "must be 9, 10 or 15");
    // Counted under whatever number the card carries, so a card with a wrong number does not fill
    // up another vehicle's five.
    ++perVehicle[c.truckNo];
    if (c.key.empty() || !keys.insert(c.key).second)
      problems.Add(file, path + ".key", "every card needs a collected key of its own");
    float half = 0;
    // A position that is not finite cannot be measured, so it is given 61 m, just past the reach,
    // and is reported below.
    float fromRoad = Finite(c.position) ? DistanceToRoad(w, c.position, &half) : kCardReachFromRoad + 1;
    // On a 10 m road the half width is 5, so a card counts as off the road beyond 7 m from the
    // centre line.
    if (fromRoad > half + kOffRoadMargin) ++offRoad;
    if (fromRoad > kCardReachFromRoad)
      problems.Add(file, path + ".position",
                   "must be within " + std::to_string(int(kCardReachFromRoad)) + " m of a road");
    for (const BuildingRecord& b : w.buildings)
      if (InsideBuilding(b, c.position)) {
        // One report per card is enough where footprints overlap.
        problems.Add(file, path + ".position", "is inside a building");
        break;
      }
    // Looking only at earlier cards tests each pair once and puts the problem on the later card.
    // Cards of different vehicles may lie close together.
    for (size_t j = 0; j < i; ++j)
      if (w.cards[j].truckNo == c.truckNo && FlatDistance(w.cards[j].position, c.position) < kCardSpacing)
        problems.Add(file, path + ".position",
                     "is within " + std::to_string(int(kCardSpacing)) + " m of " + w.cards[j].key +
                         ", a card of the same vehicle");
  }
  if (offRoad < kCardsOffRoad)
    problems.Add(file, "cards",
                 "at least " + std::to_string(kCardsOffRoad) + " cards must lie off the road, " +
                     std::to_string(offRoad) + " do");
  // A vehicle with no cards gets a 0 from the map's default and is reported like one with too few.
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
