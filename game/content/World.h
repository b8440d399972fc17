// The maps of the gameplay scenes as data (content/world/*.json): the roads with their
// widths (the road graph, the traffic lanes and the drawn roads all come from them), the
// places the missions name, the town's buildings, free mode's spawn points, the minimap
// markers, the mission zones and the collectable cards.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/color.h"
#include "game/content/ContentReader.h"
#include "game/content/Hazards.h"

namespace kit {
class RoadGraph;
}

namespace game::content {

struct Pose {
  engine::Vector3 position;
  float yaw = 0;  // degrees, 0 faces +z
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("yaw", yaw);
  }
};

// A road through `points`; roads meet where they share a point. Kinds: "street",
// "highway", "country" (the town, the highway, the roads out of town) and "aisle" (a lot).
struct RoadRecord {
  std::string name;
  std::string kind = "street";
  std::vector<engine::Vector3> points;
  float width = 10;        // metres, both lanes
  float cornerRadius = 0;  // bends rounded into arcs of this radius
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("kind", kind);
    v("points", points);
    v("width", width);
    v("cornerRadius", cornerRadius);
  }
};

// A place a player recognises from the road: "petrolStation", "depot", "airport", "farm",
// "accident", "repairYard", "petrolPump", "square", "parkingLot".
struct PlaceRecord {
  std::string name;
  std::string kind;
  engine::Vector3 position;
  float yaw = 0;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("kind", kind);
    v("position", position);
    v("yaw", yaw);
  }
};

struct BuildingRecord {
  engine::Vector3 position;
  engine::Vector3 size{20, 10, 20};
  float yaw = 0;
  engine::Color color{0.8f, 0.7f, 0.6f, 1};
  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("size", size);
    v("yaw", yaw);
    v("color", color);
  }
};

struct MarkerRecord {
  std::string name;
  engine::Vector3 position;
  engine::Color color{1, 0.8f, 0.1f, 1};
  std::string sprite = "circle";
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("position", position);
    v("color", color);
    v("sprite", sprite);
  }
};

// A free-mode mission zone: the level it starts, what its panel shows.
struct ZoneRecord {
  int index = 0;
  int level = 0;
  std::string name;
  int reward = 0;
  engine::Vector3 position;
  float radius = 9;
  template <class V>
  void Visit(V& v) {
    v("index", index);
    v("level", level);
    v("name", name);
    v("reward", reward);
    v("position", position);
    v("radius", radius);
  }
};

// A collectable card: 9 or 10 (trucks) or 15 (tanker 5), and its own collected key.
struct CardRecord {
  int truckNo = 9;
  std::string key;
  engine::Vector3 position;
  template <class V>
  void Visit(V& v) {
    v("truckNo", truckNo);
    v("key", key);
    v("position", position);
  }
};

struct WorldFile {
  std::string name;  // the scene it is the map of
  std::vector<RoadRecord> roads;
  std::vector<PlaceRecord> places;
  std::vector<BuildingRecord> buildings;
  std::vector<Pose> spawnPoints;
  std::vector<MarkerRecord> markers;
  std::vector<ZoneRecord> missionZones;
  std::vector<CardRecord> cards;
  HazardsRecord hazards;                // free mode's: set off only while roaming
  std::vector<PropSetRecord> propSets;  // one set a run, in turn
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("roads", roads);
    v("places", places);
    v("buildings", buildings);
    v("spawnPoints", spawnPoints);
    v("markers", markers);
    v("missionZones", missionZones);
    v("cards", cards);
    v("hazards", hazards);
    v("propSets", propSets);
  }

  const PlaceRecord* FindPlace(const std::string& placeName) const;
};

inline constexpr const char* kGameplayWorldFile = "world/gameplay.json";
inline constexpr const char* kParkingWorldFile = "world/parking.json";

// Lays the roads into a graph the way the scene does (corners rounded, shared points joined).
void BuildRoadGraph(const WorldFile& world, kit::RoadGraph& graph);
// Metres from a point to the nearest road's centre line, and that road's half width.
float DistanceToRoad(const WorldFile& world, engine::Vector3 p, float* halfWidth = nullptr);

bool LoadWorld(const std::string& dir, const std::string& file, WorldFile& out, Problems& problems);
void ValidateWorld(const WorldFile& world, const std::string& file, bool gameplay, Problems& problems);

// The maps, read once from the content folder (problems logged as warnings).
const WorldFile& GameplayWorld();
const WorldFile& ParkingWorld();

}  // namespace game::content
