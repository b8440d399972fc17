// The living world as data: the hazards a level (or free mode's roaming map) sets off as
// the truck drives by, the turn announcements and scripted traffic on its roads, and the
// sets of props the map shows one run at a time. Read with the level (`"hazards"`) or the
// map (`"hazards"`, `"propSets"`). Every hazard leaves the lane the truck drives in open:
// what lands on the road lands on its far edge, what bursts stands well back from it.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "game/content/ContentReader.h"

namespace game::content {

struct WorldFile;

// A rock fall: the truck reaching `trigger` drops a stone onto `landing`.
struct StoneFallRecord {
  engine::Vector3 trigger;
  engine::Vector3 landing;
  template <class V>
  void Visit(V& v) {
    v("trigger", trigger);
    v("landing", landing);
  }
};

// An animal ("deer", "cow", "dog") that bolts from `start` to `end` when the truck reaches `trigger`.
struct AnimalRunRecord {
  std::string kind = "deer";
  engine::Vector3 trigger;
  engine::Vector3 start;
  engine::Vector3 end;
  float speed = 9;  // m/s
  template <class V>
  void Visit(V& v) {
    v("kind", kind);
    v("trigger", trigger);
    v("start", start);
    v("end", end);
    v("speed", speed);
  }
};

// A shop window by the road that shatters as the truck passes `trigger`.
struct GlassRecord {
  engine::Vector3 position;
  float yaw = 0;
  engine::Vector3 trigger;
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("yaw", yaw);
    v("trigger", trigger);
  }
};

// A stack of boxes that bursts as the truck passes `trigger`; with a pond, boxes that land
// in it splash.
struct BoxStackRecord {
  engine::Vector3 position;
  engine::Vector3 trigger;
  bool pond = false;
  engine::Vector3 pondPosition;
  engine::Vector3 pondSize{8, 1, 8};
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("trigger", trigger);
    v("pond", pond);
    v("pondPosition", pondPosition);
    v("pondSize", pondSize);
  }
};

// A trolley on the shoulder with a load on it; its tow bar reaches into the lane.
struct TrolleyRecord {
  engine::Vector3 position;
  float yaw = 0;  // the way its tow bar points
  int load = 3;   // crates riding on it (a dropped crate fails the run)
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("yaw", yaw);
    v("load", load);
  }
};

// A deck that shuttles between `from` and `to`, carrying whatever drives onto it.
struct PlatformRecord {
  engine::Vector3 from;
  engine::Vector3 to;
  engine::Vector3 size{8, 0.4f, 14};
  float seconds = 10;  // one way
  float yaw = 0;
  template <class V>
  void Visit(V& v) {
    v("from", from);
    v("to", to);
    v("size", size);
    v("seconds", seconds);
    v("yaw", yaw);
  }
};

// A firefighter walking `walk` at an accident; each point after the first holds a trigger
// that moves them on to their next gesture.
struct FireFighterRecord {
  std::vector<engine::Vector3> walk;
  template <class V>
  void Visit(V& v) {
    v("walk", walk);
  }
};

// A turn announcement on the road: the voice says left or right.
struct TurnRecord {
  engine::Vector3 position;
  bool left = true;
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("left", left);
  }
};

// A car that pulls out along `points` in `duration` seconds when the truck reaches `trigger`.
struct ScriptedCarRecord {
  engine::Vector3 trigger;
  std::vector<engine::Vector3> points;
  float duration = 4;
  template <class V>
  void Visit(V& v) {
    v("trigger", trigger);
    v("points", points);
    v("duration", duration);
  }
};

struct HazardsRecord {
  std::vector<StoneFallRecord> stoneFalls;
  std::vector<AnimalRunRecord> animals;
  std::vector<GlassRecord> glass;
  std::vector<BoxStackRecord> boxStacks;
  std::vector<TrolleyRecord> trolleys;
  std::vector<PlatformRecord> platforms;
  std::vector<FireFighterRecord> firefighters;
  std::vector<TurnRecord> turns;
  std::vector<ScriptedCarRecord> scriptedCars;
  template <class V>
  void Visit(V& v) {
    v("stoneFalls", stoneFalls);
    v("animals", animals);
    v("glass", glass);
    v("boxStacks", boxStacks);
    v("trolleys", trolleys);
    v("platforms", platforms);
    v("firefighters", firefighters);
    v("turns", turns);
    v("scriptedCars", scriptedCars);
  }
  // The hazards proper (what the truck sets off), not the announcements and traffic.
  size_t hazardCount() const {
    return stoneFalls.size() + animals.size() + glass.size() + boxStacks.size() + trolleys.size() +
           platforms.size() + firefighters.size();
  }
};

// A decoration of a prop set: "stall", "cones", "bench", "flowers", "sign".
struct PropRecord {
  std::string kind = "stall";
  engine::Vector3 position;
  float yaw = 0;
  template <class V>
  void Visit(V& v) {
    v("kind", kind);
    v("position", position);
    v("yaw", yaw);
  }
};

struct PropSetRecord {
  std::string name;
  std::vector<PropRecord> items;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("items", items);
  }
};

inline constexpr const char* kAnimalKinds[] = {"deer", "cow", "dog"};
inline constexpr const char* kPropKinds[] = {"stall", "cones", "bench", "flowers", "sign"};

// Checks `hazards` against the map: what the truck sets off lies on its roads, nothing solid
// lands in the lane, trolleys only wait where the truck drives without a tanker
// (`trolleysAllowed`). `path` prefixes the problems' paths ("hazards").
void ValidateHazards(const HazardsRecord& hazards, const WorldFile& world, bool trolleysAllowed,
                     const std::string& file, const std::string& path, Problems& problems);
void ValidatePropSets(const std::vector<PropSetRecord>& sets, const WorldFile& world, const std::string& file,
                      Problems& problems);

}  // namespace game::content
