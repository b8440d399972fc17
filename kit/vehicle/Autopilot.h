// The built-in driver: steers the truck it sits on along the road network's route to a
// target, like a careful player. It slows for bends (sideways acceleration of at most
// `cornerAcceleration`), plans its braking to stop at the target, passes checkpoints at a
// moderate speed, and watches the road ahead with rays along the route, braking for
// anything solid in the way rather than driving into it. It drives through the
// controller's direct input, so controls that are off stop it too.
//
// Targets, first that applies: the one given by SetTarget; the provider's; else the first
// active object tagged "CheckPoint" it has not passed yet, else the first active "Finish".
// The route comes from RoadNetwork::current(); without a network it heads straight for the
// target. It plans again every second and whenever the target changes.
//
// On a road with traffic it keeps to the lane the traffic keeps to (the traffic manager's
// offset right of the centre line), taking corners in its lane and easing back to the
// centre for the last metres to a stop. A car or an obstacle standing in its lane is passed
// in the other lane when that lane is clear far enough ahead; a car coming the other way
// while it passes makes it pull back in. Held up for long by something that does not move
// either, it backs up a little, steering its nose towards its way, and goes again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class ScriptContext;
class Rigidbody;
}  // namespace engine

namespace kit {

class VehicleController;

struct AutopilotTarget {
  engine::Vector3 position;
  bool stop = true;                           // brake to a halt there, else drive through
  engine::Handle<engine::GameObject> object;  // the marker it stands for, when there is one
};
using AutopilotTargetProvider = std::function<std::optional<AutopilotTarget>()>;

enum class AutopilotStatus {
  kIdle,  // not engaged
  kDriving,
  kArrived,   // at a stopping target, or its last target went away as it reached it
  kNoTarget,  // engaged with nothing to drive to
  kNoRoute,   // the road network joins no road from the truck to the target
  kBlocked,   // stopped for something solid in the way
};
const char* AutopilotStatusName(AutopilotStatus status);

class Autopilot : public engine::Component {
 public:
  // ---- tuning ----
  // The speed it keeps on open road; the levels' countdowns are timed against it.
  static constexpr float kDefaultCruiseSpeedKmh = 60;
  float cruiseSpeedKmh = kDefaultCruiseSpeedKmh;
  float cornerAcceleration = 2.8f;  // m/s² sideways it allows itself in a bend
  float braking = 2.5f;             // m/s² it plans its slowing with
  float arrivalRadius = 4;          // metres from a target that count as there
  float checkpointSpeedKmh = 30;    // the most it passes a drive-through target at
  float obstacleGap = 4;            // metres it keeps from something in the way
  float passClearance = 45;         // metres of the other lane that must be clear to pass

  // ---- the target ----
  // Drives to a fixed point (stopping there, or through it) until cleared.
  void SetTarget(engine::Vector3 position, bool stop = true);
  void SetTargetProvider(AutopilotTargetProvider provider);
  // Back to the checkpoints and the finish.
  void ClearTarget();
  // The target of the last fixed step, if any.
  const std::optional<AutopilotTarget>& target() const { return target_; }

  // ---- driving ----
  // Takes the wheel from the next fixed step (forgetting the checkpoints passed before).
  // Harmless twice.
  void Engage();
  // Hands the wheel back: releases the controller's direct input. Harmless twice.
  void Disengage();
  bool engaged() const { return engaged_; }
  AutopilotStatus status() const { return status_; }
  // The planned route (corner points) and the metres of it still ahead.
  const std::vector<engine::Vector3>& route() const { return route_; }
  float remainingDistance() const { return remaining_; }
  // What it stopped for, and how far ahead (metres) it is; empty when nothing is in the way.
  const std::string& obstacle() const { return obstacle_; }
  float obstacleDistance() const { return obstacleDistance_; }
  // Drive-through targets passed since it was engaged.
  int targetsPassed() const { return passedCount_; }
  // Metres right of the road's centre line it drives at (0 without traffic), and whether
  // it is out in the other lane to pass something.
  float laneOffset() const { return lane_; }
  bool passing() const { return passEnd_ > odometer_; }
  int passesStarted() const { return passes_; }

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  std::optional<AutopilotTarget> ResolveTarget();
  bool Plan(VehicleController& vehicle, const AutopilotTarget& target);
  void Track(engine::Vector3 position);
  engine::Vector3 PointAt(float s) const;
  engine::Vector3 LanePoint(float s, float offset) const;
  engine::Vector3 TangentAt(float s) const;
  float AllowedSpeed(float speed) const;
  float OffsetAt(float s) const;
  float ScanAhead(VehicleController& vehicle, float range, float laneSign, std::string& who,
                  engine::Rigidbody** body);
  void ConsiderPassing(VehicleController& vehicle, float blockedAt, engine::Rigidbody* body);
  void Hold(VehicleController& vehicle);

  bool engaged_ = false;
  AutopilotStatus status_ = AutopilotStatus::kIdle;
  std::optional<AutopilotTarget> fixed_;
  AutopilotTargetProvider provider_;
  std::optional<AutopilotTarget> target_;
  std::vector<engine::Handle<engine::GameObject>> passed_;
  int passedCount_ = 0;

  std::vector<engine::Vector3> route_;
  std::vector<float> along_;  // arc length at each corner
  // Per corner: the shift of the lane for one metre of offset (the mitre of the corner, so
  // the lane stays parallel to the centre line through it); zero off the road.
  std::vector<engine::Vector3> mitre_;
  float lane_ = 0;
  // Passing, in metres of the truck's own travel (`odometer_`): out in the other lane
  // from `passStart_` to `passEnd_`, easing over `passRamp_` metres either side.
  float odometer_ = 0;
  float passStart_ = 0, passEnd_ = 0, passRamp_ = 10;
  int passes_ = 0;
  // Standing in front of something that stands too (its nose swung out of the lane in a
  // corner, into a car that gave way): it backs up a little, steering its nose back.
  // Once per stand: backed up and still held up within a few metres, it has met something
  // it cannot get round (a wall across the road) and says so.
  float stuckFor_ = 0, reverseFor_ = 0, backedUpAt_ = -1e9f;
  size_t segment_ = 0;  // the route segment the truck is on
  float progress_ = 0;  // arc length of the truck's place on the route
  float remaining_ = 0;
  float replanIn_ = 0;
  bool stopAtEnd_ = true;
  std::string obstacle_;
  float obstacleDistance_ = 0;
};

// Drives the current vehicle with its autopilot until it reaches the finish (through the
// checkpoints) or its target, or until `timeLimitSeconds` of simulated time have passed.
// With `targetPath` (an object path or a bare name, as scripts name objects) it drives to
// that object instead, along the roads to the point nearest it and then straight on, and
// stops there; an object that goes away as the truck reaches it (a card collected) counts
// as reached. Returns "" when it got there (or the run's own limit ended it), else why it
// could not. The autopilot lets go of the wheel and forgets the target when it returns.
// What `autodrive` and autoplay run.
std::string Autodrive(engine::ScriptContext& ctx, double timeLimitSeconds,
                      const std::string& targetPath = "");

}  // namespace kit
