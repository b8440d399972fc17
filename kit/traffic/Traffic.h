// Traffic: kinematic cars tagged "TrafficCar" that drive the lanes of the level's road
// network around the player, inside the container object "TrafficCarsContainer". The
// spawner keeps a few cars near the player and removes far ones; the manager drives them:
// each keeps its lane (the right-hand side of a road edge), keeps its distance to the car
// ahead and stops for anything solid in front of it. A car held up by the player's truck
// waits a moment, then backs off along its lane to give the truck room: the truck never
// waits for a car that waits for it without one of them giving way. Nor does a car drive
// into a junction the truck is crossing: it waits short of it.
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
  int previous = -1;       // the node it came to `from` from, or -1
  float along = 0;         // metres from `from`
  float speed = 0;         // m/s now
  float cruiseSpeed = 11;  // m/s it likes to drive
  bool blocked = false;    // stopped by something in front
  float heldByPlayer = 0;  // seconds it has been stopped by the player's truck
  float backedOff = 0;     // metres it has backed off for the truck since it last drove on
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
  float yieldAfter = 1.5f;    // seconds held up by the player's truck before it gives way
  float yieldSpeed = 2;       // m/s it backs off at
  float yieldDistance = 10;   // metres it backs off at most
  float junctionRadius = 16;  // a car waits short of a junction the player's truck is this near

  // The manager of the loaded scenes (the one switched on last), or null: the autopilot
  // keeps to the lane the traffic keeps to.
  static TrafficManager* current();

  // The cars it drives: every TrafficCar under the container.
  std::vector<TrafficCar*> Cars() const;
  // The lane's point and heading `along` metres from `from` towards `to`, `laneOffset`
  // metres right of the centre line; false for an unknown or zero-length edge.
  static bool LanePose(const RoadGraph& roads, int from, int to, float along, float laneOffset,
                       engine::Vector3& position, float& yawDegrees);

 protected:
  void OnEnable() override;
  void OnDisable() override;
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
