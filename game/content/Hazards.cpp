/*
 * Checks hazards and prop sets against a map's roads and collects every misfit in `Problems`
 * instead of stopping at the first. Both validators build a short-lived `Check` around the world,
 * file name and problem list, then walk their records, measuring each point's distance to the
 * nearest road. A point is held to an upper limit (on or near a road), a lower one (clear of the
 * lane), or both, which leaves a band beside the road. Nothing is returned or altered besides
 * `problems`, so the caller has to look there for the outcome.
 */
#include "game/content/Hazards.h"

#include <algorithm>
#include <cstdio>

#include "game/content/World.h"

namespace game::content {

namespace {

// What lands on the road keeps this far from its centre line: the truck's lane stays open.
constexpr float kLaneClearance = 3.2f;
// Triggers and turn announcements lie on the road, or this close to its edge.
constexpr float kRoadSlack = 1.5f;
// A bursting stack throws its boxes a few metres: it stands this far from any road's centre.
constexpr float kBlastClearance = 10;
// Animals, firefighters and trolleys are by a road, not out in the fields.
constexpr float kNearRoad = 30;

// Indexes count from 0, as in the JSON array: the first stone fall of "hazards" is
// "hazards.stoneFalls[0]".
std::string At(const std::string& base, const char* array, size_t i) {
  return base + "." + array + "[" + std::to_string(i) + "]";
}
// Rounds for the message only; the checks compare the exact value, so a point 3.16 m out reads
// "3.2 m" and still fails a 3.2 m clearance.
std::string Metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return std::string(buf) + " m";
}

// Holds references only, so it must not outlive the arguments of the validator that creates it.
struct Check {
  const WorldFile& world;
  const std::string& file;
  Problems& problems;

  // The limit grows with the road: `half` comes back from the lookup as the nearest road's half
  // width, so on a road 8 m wide a point may lie up to 4 + 1.5 = 5.5 m from the centre line.
  void OnRoad(engine::Vector3 p, const std::string& path) {
    float half = 0;
    float d = DistanceToRoad(world, p, &half);
    if (d > half + kRoadSlack)
      problems.Add(file, path, "lies " + Metres(d) + " from the nearest road's centre");
  }
  void NearRoad(engine::Vector3 p, const std::string& path) {
    float d = DistanceToRoad(world, p);
    if (d > kNearRoad)
      problems.Add(file, path, "lies " + Metres(d) + " from the nearest road: keep it by one");
  }
  // Measures to the nearest road of the whole map, not just the one the hazard belongs to, so
  // moving a point away from one road can bring it too close to another. A point exactly at
  // `clearance` passes.
  void ClearOf(engine::Vector3 p, float clearance, const std::string& path, const char* why) {
    float d = DistanceToRoad(world, p);
    if (d < clearance)
      problems.Add(file, path, std::string(why) + " (" + Metres(d) + " from a road's centre)");
  }
};

// Taking the array by reference keeps its length N, so a kind added to the list is accepted
// without a change here. The match is exact, including case.
template <size_t N>
bool OneOf(const std::string& s, const char* const (&list)[N]) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return s == k; });
}

}  // namespace

// Each array is checked on its own and an empty one passes. One record can add several problems,
// since a failed check does not skip the ones after it.
void ValidateHazards(const HazardsRecord& h, const WorldFile& world, bool trolleysAllowed,
                     const std::string& file, const std::string& path, Problems& problems) {
  Check c{world, file, problems};
  for (size_t i = 0; i < h.stoneFalls.size(); ++i) {
    std::string p = At(path, "stoneFalls", i);
    c.OnRoad(h.stoneFalls[i].trigger, p + ".trigger");
    // Together with the clearance below this leaves a strip on each side: with a half width of 4
    // m, a landing must lie 3.2 to 5.5 m from the centre line.
    c.OnRoad(h.stoneFalls[i].landing, p + ".landing");
    c.ClearOf(h.stoneFalls[i].landing, kLaneClearance, p + ".landing",
              "blocks the lane: a stone lands on the road's far edge");
  }
  for (size_t i = 0; i < h.animals.size(); ++i) {
    const AnimalRunRecord& a = h.animals[i];
    std::string p = At(path, "animals", i);
    if (!OneOf(a.kind, kAnimalKinds))
      problems.Add(file, p + ".kind", "\"" + a.kind + "\" is no kind of animal");
    c.OnRoad(a.trigger, p + ".trigger");
    c.NearRoad(a.start, p + ".start");
    c.NearRoad(a.end, p + ".end");
    // Only the end is kept out of the lane; the start may lie in it, and the run between the two
    // is not looked at.
    c.ClearOf(a.end, kLaneClearance, p + ".end", "would stand in the lane: an animal runs off the road");
    // Written as a negated range so that a NaN speed, which fails every comparison, is reported
    // too.
    if (!(a.speed > 0 && a.speed <= 30))
      problems.Add(file, p + ".speed", "must be above 0 and at most 30 m/s");
  }
  for (size_t i = 0; i < h.glass.size(); ++i) {
    std::string p = At(path, "glass", i);
    c.OnRoad(h.glass[i].trigger, p + ".trigger");
    c.NearRoad(h.glass[i].position, p + ".position");
    c.ClearOf(h.glass[i].position, kLaneClearance + 2, p + ".position",
              "stands in the road: its pieces would block the lane");
  }
  for (size_t i = 0; i < h.boxStacks.size(); ++i) {
    const BoxStackRecord& b = h.boxStacks[i];
    std::string p = At(path, "boxStacks", i);
    c.OnRoad(b.trigger, p + ".trigger");
    c.NearRoad(b.position, p + ".position");
    // With the check above, a stack has to stand between 10 and 30 m from the nearest road.
    c.ClearOf(b.position, kBlastClearance, p + ".position",
              "stands too near the road: its boxes would land in the lane");
    // The pond's fields count only when the stack has one; otherwise their defaults stay
    // unchecked.
    if (b.pond) {
      c.ClearOf(b.pondPosition, kBlastClearance, p + ".pondPosition",
                "a pond lies beside the road, not on it");
      if (!(b.pondSize.x > 0 && b.pondSize.z > 0)) problems.Add(file, p + ".pondSize", "must be positive");
    }
  }
  for (size_t i = 0; i < h.trolleys.size(); ++i) {
    std::string p = At(path, "trolleys", i);
    if (!trolleysAllowed)
      problems.Add(file, p, "a trolley hitches to a truck without a tanker: this level pulls one");
    float d = DistanceToRoad(world, h.trolleys[i].position);
    // Both ends of the band are allowed. The lower one keeps the trolley itself out of the lane
    // while its tow bar can still reach in.
    if (d < 5.5f || d > 8)
      problems.Add(file, p + ".position",
                   "a trolley waits on the shoulder, 5.5 to 8 m from the road's centre (" + Metres(d) + ")");
    if (h.trolleys[i].load < 0 || h.trolleys[i].load > 6) problems.Add(file, p + ".load", "must be 0 to 6");
  }
  for (size_t i = 0; i < h.platforms.size(); ++i) {
    const PlatformRecord& pl = h.platforms[i];
    std::string p = At(path, "platforms", i);
    c.OnRoad(pl.from, p + ".from");
    c.OnRoad(pl.to, p + ".to");
    if (!(pl.seconds > 0)) problems.Add(file, p + ".seconds", "must be positive");
    if (!(pl.size.x >= 4 && pl.size.z >= 4)) problems.Add(file, p + ".size", "a deck is at least 4 by 4 m");
  }
  for (size_t i = 0; i < h.firefighters.size(); ++i) {
    std::string p = At(path, "firefighters", i);
    const auto& walk = h.firefighters[i].walk;
    if (walk.size() < 2) problems.Add(file, p + ".walk", "a firefighter walks two points or more");
    // Every point is tested, so the path names the exact one at fault; all must lie 4.2 to 30 m
    // from a road.
    for (size_t k = 0; k < walk.size(); ++k) {
      c.NearRoad(walk[k], p + ".walk[" + std::to_string(k) + "]");
      c.ClearOf(walk[k], kLaneClearance + 1, p + ".walk[" + std::to_string(k) + "]",
                "walks in the lane: a firefighter keeps to the side");
    }
  }
  for (size_t i = 0; i < h.turns.size(); ++i)
    c.OnRoad(h.turns[i].position, At(path, "turns", i) + ".position");
  for (size_t i = 0; i < h.scriptedCars.size(); ++i) {
    const ScriptedCarRecord& s = h.scriptedCars[i];
    std::string p = At(path, "scriptedCars", i);
    c.OnRoad(s.trigger, p + ".trigger");
    // The `else` also guards `back()`, which must not be called on an empty list. Earlier points
    // may cross the lane, since the car has to drive there; only its resting place must be clear.
    if (s.points.size() < 2)
      problems.Add(file, p + ".points", "a car drives two points or more");
    else
      c.ClearOf(s.points.back(), kLaneClearance, p + ".points",
                "ends in the lane: a scripted car pulls off the road again");
    if (!(s.duration > 0)) problems.Add(file, p + ".duration", "must be positive");
  }
}

// Sets are checked one by one, whichever of them a run will show, so each has to keep its props
// 6.2 m or more from every road's centre line.
void ValidatePropSets(const std::vector<PropSetRecord>& sets, const WorldFile& world, const std::string& file,
                      Problems& problems) {
  Check c{world, file, problems};
  for (size_t s = 0; s < sets.size(); ++s) {
    std::string p = "propSets[" + std::to_string(s) + "]";
    if (sets[s].name.empty()) problems.Add(file, p + ".name", "every prop set needs a name");
    if (sets[s].items.empty()) problems.Add(file, p + ".items", "a prop set shows something");
    for (size_t i = 0; i < sets[s].items.size(); ++i) {
      const PropRecord& item = sets[s].items[i];
      std::string ip = p + ".items[" + std::to_string(i) + "]";
      if (!OneOf(item.kind, kPropKinds))
        problems.Add(file, ip + ".kind", "\"" + item.kind + "\" is no kind of prop");
      c.ClearOf(item.position, kLaneClearance + 3, ip + ".position",
                "stands in the road: props stand beside it");
    }
  }
}

}  // namespace game::content
