// Traffic: kinematic cars tagged "TrafficCar" that drive the lanes of the level's road
// network around the player, inside the container object "TrafficCarsContainer". The
// spawner keeps a few cars near the player and removes far ones; the manager drives them:
// each keeps its lane (the right-hand side of a road edge), keeps its distance to the car
// ahead and stops for anything solid in front of it.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/color.h"

namespace kit {

class RoadGraph;
class RoadNetwork;

// One traffic car: which lane it is on and how fast it goes.
class TrafficCar : public engine::Component {
 public:
  int from = -1, to = -1;  // the road edge it drives along, from -> to
  float along = 0;         // metres from `from`
  float speed = 0;         // m/s now
  float cruiseSpeed = 11;  // m/s it likes to drive
  bool blocked = false;    // stopped by something in front
};

class TrafficManager : public engine::Component {
 public:
  static constexpr const char* kContainerName = "TrafficCarsContainer";
  float laneOffset = 1.8f;  // metres right of the road's centre line
  float safeGap = 7;        // metres kept to the car ahead (bumper to bumper)
  float lookAhead = 12;     // metres scanned for obstacles
  float acceleration = 3;   // m/s^2
  float braking = 8;        // m/s^2
  float carLength = 4.2f;

  // The cars it drives: every TrafficCar under the container.
  std::vector<TrafficCar*> Cars() const;
  // The lane's point and heading `along` metres from `from` towards `to`, `laneOffset`
  // metres right of the centre line; false for an unknown or zero-length edge.
  static bool LanePose(const RoadGraph& roads, int from, int to, float along, float laneOffset,
                       engine::Vector3& position, float& yawDegrees);

 protected:
  void FixedUpdate() override;

 private:
  void Drive(TrafficCar* car, const RoadNetwork& roads, const std::vector<TrafficCar*>& all, float dt);
  mutable engine::Handle<engine::GameObject> container_;
  void NextEdge(TrafficCar* car, const RoadNetwork& roads);
};

class TrafficSpawner : public engine::Component {
 public:
  engine::Handle<engine::GameObject> player;
  engine::Handle<TrafficManager> manager;  // its lane offset places new cars
  int maxCars = 10;
  float spawnRadius = 140;      // cars appear on roads within this distance of the player...
  float minSpawnDistance = 35;  // ...but not closer than this
  float despawnRadius = 180;    // and disappear beyond this
  float checkInterval = 0.5f;   // seconds between population checks
  engine::Color colors[4] = {
      {0.8f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.95f, 0.75f, 0.1f, 1}};

  // The container, created on demand at the scene's root.
  static engine::GameObject* Container();
  // Spawns one car on the lane from -> to, `along` metres in; returns it.
  TrafficCar* SpawnCar(int from, int to, float along);
  // Removes every car this spawner made.
  void Clear();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Populate();
  std::vector<engine::Handle<TrafficCar>> cars_;
  float nextCheck_ = 0;
};

}  // namespace kit
