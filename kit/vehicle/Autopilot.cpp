#include "kit/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/script.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/Trailer.h"
#include "kit/vehicle/VehicleController.h"

namespace kit {

using engine::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kKmh = 3.6f;
constexpr float kReplanSeconds = 1;
constexpr float kHorizon = 160;           // metres of route it looks at for bends
constexpr float kObstacleBraking = 3.5f;  // m/s² it will use for something in the way
constexpr float kScanStep = 6;            // metres per ray along the route
constexpr float kCreep = 1.5f;            // m/s it rolls at towards a stop still metres away
constexpr float kStopShort = 1.5f;        // metres before a stopping target it aims to halt
constexpr float kArrivedSpeed = 1;        // m/s below which a stop counts as made
// A marker that goes away while the truck is this close was reached: the game switches its
// finish off as the truck enters the finish's trigger, which may be long.
constexpr float kGoneDistance = 25;
constexpr float kTurnRoundCos = 0.5f;  // the route 60 degrees or more off the heading...
constexpr float kTurnRoundSpeed = 3;   // ...is turned to at this many m/s
constexpr int kTrackWindow = 12;       // route segments ahead it looks for its place on
constexpr float kSpeedGain = 0.5f, kCruiseThrottle = 0.2f, kBrakeGain = 0.4f;
constexpr float kBackUpAfter = 4;    // seconds standing behind something that stands...
constexpr float kBackUpSeconds = 2;  // ...before it backs up for this long
constexpr float kBackUpAgain = 20;   // metres it must have driven before it backs up again
constexpr float kLaneEase = 15;      // metres before a stop over which it eases to the centre
constexpr float kMaxMitre = 3;       // the most a sharp corner shifts the lane, per metre
constexpr float kPassLook = 30;      // metres ahead it considers passing something at
constexpr float kStillSpeed = 1.5f;  // m/s under which something in the lane counts as standing
constexpr float kPassLength = 22;    // metres past the thing's near end before pulling back in
                                     // (its length and the tanker's)

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

Vector3 Heading(const engine::Transform& t) {
  Vector3 f = Flat(t.forward());
  return f.magnitude() > 1e-6f ? f.normalized() : Vector3::forward();
}

float SegmentParameter(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = Flat(b - a);
  float len2 = ab.sqrMagnitude();
  return len2 < 1e-12f ? 0 : std::clamp(Vector3::Dot(Flat(p - a), ab) / len2, 0.0f, 1.0f);
}

// The truck's footprint from its box: metres from the centre to the front bumper, half the width.
void Footprint(const VehicleController& v, float& front, float& halfWidth) {
  front = v.frontAxle + 1.2f;
  halfWidth = 1.2f;
  if (auto* box = v.GetComponent<engine::BoxCollider>()) {
    Vector3 s = v.transform()->lossyScale();
    front = (box->center().z + box->size().z / 2) * std::fabs(s.z);
    halfWidth = box->size().x / 2 * std::fabs(s.x);
  }
}

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Where(Vector3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(x %.1f, z %.1f)", static_cast<double>(p.x), static_cast<double>(p.z));
  return buf;
}

}  // namespace

const char* AutopilotStatusName(AutopilotStatus status) {
  switch (status) {
    case AutopilotStatus::kIdle:
      return "idle";
    case AutopilotStatus::kDriving:
      return "driving";
    case AutopilotStatus::kArrived:
      return "arrived";
    case AutopilotStatus::kNoTarget:
      return "no target";
    case AutopilotStatus::kNoRoute:
      return "no route";
    case AutopilotStatus::kBlocked:
      return "blocked";
  }
  return "?";
}

void Autopilot::SetTarget(Vector3 position, bool stop) {
  fixed_ = AutopilotTarget{position, stop, {}};
  replanIn_ = 0;
}

void Autopilot::SetTargetProvider(AutopilotTargetProvider provider) {
  provider_ = std::move(provider);
  replanIn_ = 0;
}

void Autopilot::ClearTarget() {
  fixed_.reset();
  provider_ = nullptr;
  replanIn_ = 0;
}

void Autopilot::Engage() {
  if (engaged_) return;
  engaged_ = true;
  status_ = AutopilotStatus::kDriving;
  passed_.clear();
  passedCount_ = 0;
  target_.reset();
  route_.clear();
  along_.clear();
  mitre_.clear();
  replanIn_ = 0;
  obstacle_.clear();
  odometer_ = 0;
  passStart_ = passEnd_ = -1e9f;
  stuckFor_ = reverseFor_ = 0;
  backedUpAt_ = -1e9f;
}

void Autopilot::Disengage() {
  if (!engaged_) return;
  engaged_ = false;
  status_ = AutopilotStatus::kIdle;
  if (auto* v = GetComponent<VehicleController>()) v->ReleaseDirectInput();
}

void Autopilot::OnDisable() {
  // A truck switched off (the pause menu) lets go of the pedals; it drives on when it is back.
  if (engaged_)
    if (auto* v = GetComponent<VehicleController>()) v->ReleaseDirectInput();
}

std::optional<AutopilotTarget> Autopilot::ResolveTarget() {
  if (fixed_) return fixed_;
  if (provider_) return provider_();
  for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("CheckPoint")) {
    bool passed = std::any_of(passed_.begin(), passed_.end(), [go](const auto& h) { return h.get() == go; });
    if (!passed) return AutopilotTarget{go->transform()->position(), false, go};
  }
  if (engine::GameObject* finish = engine::GameObject::FindWithTag("Finish"))
    return AutopilotTarget{finish->transform()->position(), true, finish};
  return std::nullopt;
}

void Autopilot::Hold(VehicleController& vehicle) {
  DriveInput hold;
  hold.brake = 1;
  vehicle.SetDirectInput(hold);
}

bool Autopilot::Plan(VehicleController& vehicle, const AutopilotTarget& target) {
  Vector3 from = vehicle.rigidbody()->position();
  std::vector<Vector3> corners;
  RoadNetwork* roads = RoadNetwork::current();
  size_t onRoad = 0;  // the corners that lie on the road, from the first
  if (roads && roads->graph.edgeCount() > 0) {
    if (!roads->graph.CalculatePath(from, target.position, corners)) return false;
    // The route starts where the truck is on the road, not with a sideways step to it: the
    // steering brings it back to the road, and a kink there would read as a bend to slow for.
    RoadProjection here = roads->graph.Project(from);
    corners.front() = here.point;
    if (corners.size() > 2 && PlanarDistance(corners[0], corners[1]) < 0.5f)
      corners.erase(corners.begin() + 1);
    onRoad = corners.size();
    if (PlanarDistance(corners.back(), target.position) > 1) corners.push_back(target.position);
  } else {
    corners = {from, target.position};
  }
  // The lane: as far right of the centre line as the traffic drives, where there is traffic.
  TrafficManager* traffic = TrafficManager::current();
  lane_ = traffic && onRoad > 0 ? traffic->laneOffset : 0;
  mitre_.assign(corners.size(), Vector3{});
  auto normal = [&](size_t i) {  // right of segment i -> i+1
    Vector3 d = Flat(corners[i + 1] - corners[i]);
    return d.magnitude() > 1e-6f ? Vector3{d.z, 0, -d.x} / d.magnitude() : Vector3{};
  };
  for (size_t i = 0; i < onRoad && corners.size() > 1; ++i) {
    Vector3 a = i > 0 ? normal(i - 1) : normal(0);
    Vector3 b = i + 1 < onRoad ? normal(i) : a;
    float cos = Vector3::Dot(a, b);
    Vector3 m = cos > -0.9f ? (a + b) / (1 + cos) : a;
    if (m.magnitude() > kMaxMitre) m = m.normalized() * kMaxMitre;
    mitre_[i] = m;
  }
  route_ = std::move(corners);
  along_.assign(route_.size(), 0);
  for (size_t i = 1; i < route_.size(); ++i)
    along_[i] = along_[i - 1] + PlanarDistance(route_[i - 1], route_[i]);
  segment_ = 0;
  stopAtEnd_ = target.stop;
  return true;
}

void Autopilot::Track(Vector3 position) {
  if (route_.size() < 2) {
    progress_ = 0;
    remaining_ = route_.empty() ? 0 : PlanarDistance(position, route_.back());
    return;
  }
  size_t last = std::min(route_.size() - 2, segment_ + kTrackWindow);
  float best = kInf;
  for (size_t i = segment_; i <= last; ++i) {
    float t = SegmentParameter(position, route_[i], route_[i + 1]);
    float d = PlanarDistance(position, Vector3::Lerp(route_[i], route_[i + 1], t));
    if (d < best - 1e-4f) {
      best = d;
      segment_ = i;
      progress_ = along_[i] + t * (along_[i + 1] - along_[i]);
    }
  }
  remaining_ = std::max(0.0f, along_.back() - progress_);
}

Vector3 Autopilot::LanePoint(float s, float offset) const {
  if (route_.empty()) return {};
  if (route_.size() == 1 || s <= 0) return route_.front() + mitre_.front() * offset;
  if (s >= along_.back())  // straight on past the end
    return route_.back() + TangentAt(s) * (s - along_.back()) + mitre_.back() * offset;
  size_t i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin()) - 1;
  float len = along_[i + 1] - along_[i];
  float f = len > 1e-6f ? (s - along_[i]) / len : 0;
  return Vector3::Lerp(route_[i], route_[i + 1], f) + Vector3::Lerp(mitre_[i], mitre_[i + 1], f) * offset;
}

Vector3 Autopilot::PointAt(float s) const {
  return LanePoint(s, OffsetAt(s));
}

float Autopilot::OffsetAt(float s) const {
  if (lane_ == 0 || route_.empty()) return 0;
  // Out in the other lane while passing, easing out and back in.
  float odo = odometer_ + (s - progress_);
  float w = 0;
  if (odo > passStart_ - passRamp_ && odo < passEnd_ + passRamp_)
    w = odo < passStart_ ? 1 - (passStart_ - odo) / passRamp_
        : odo > passEnd_ ? 1 - (odo - passEnd_) / passRamp_
                         : 1;
  float o = lane_ * (1 - 2 * w);
  // A stop is made on the mark, not beside it.
  if (stopAtEnd_) o *= std::clamp((along_.back() - s) / kLaneEase, 0.0f, 1.0f);
  return o;
}

Vector3 Autopilot::TangentAt(float s) const {
  if (route_.size() < 2) return Vector3::forward();
  size_t i = route_.size() - 2;
  if (s < along_.back())
    i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), std::max(0.0f, s)) -
                            along_.begin()) -
        1;
  i = std::min(i, route_.size() - 2);
  Vector3 d = Flat(route_[i + 1] - route_[i]);
  return d.magnitude() > 1e-6f ? d.normalized() : Vector3::forward();
}

float Autopilot::AllowedSpeed(float topSpeed) const {
  float v = std::min(cruiseSpeedKmh / kKmh, 0.95f * topSpeed);
  // Each bend ahead: the speed it can be taken at, and what braking for it allows now.
  for (size_t i = 1; i + 1 < route_.size(); ++i) {
    float ahead = along_[i] - progress_;
    if (ahead <= 0) continue;
    if (ahead > kHorizon) break;
    Vector3 a = Flat(route_[i] - route_[i - 1]), b = Flat(route_[i + 1] - route_[i]);
    if (a.magnitude() < 1e-4f || b.magnitude() < 1e-4f) continue;
    float turn = std::acos(std::clamp(Vector3::Dot(a.normalized(), b.normalized()), -1.0f, 1.0f));
    if (turn < 1 * engine::kDegToRad) continue;
    // The turn spread over the neighbouring half-segments gives the bend's curvature.
    float arc = std::clamp(0.5f * (along_[i + 1] - along_[i - 1]), 2.0f, 15.0f);
    float bend = std::sqrt(cornerAcceleration * arc / turn);
    v = std::min(v, std::sqrt(bend * bend + 2 * braking * std::max(0.0f, ahead - 2)));
  }
  if (stopAtEnd_) {
    float end = std::sqrt(2 * braking * std::max(0.0f, remaining_ - kStopShort));
    if (remaining_ > kStopShort + 0.5f) end = std::max(end, kCreep);
    v = std::min(v, end);
  } else {
    float pass = checkpointSpeedKmh / kKmh;
    v = std::min(v, std::sqrt(pass * pass + 2 * braking * remaining_));
  }
  return v;
}

float Autopilot::ScanAhead(VehicleController& vehicle, float range, float laneSign, std::string& who,
                           engine::Rigidbody** body) {
  engine::Rigidbody* own = vehicle.rigidbody();
  auto mine = [&](const engine::RaycastHit& hit) {
    if (!hit.rigidbody) return false;
    if (hit.rigidbody == own) return true;
    auto* trailer = hit.rigidbody->GetComponent<Trailer>();
    return trailer && trailer->towingVehicle() == &vehicle;
  };
  float front, halfWidth;
  Footprint(vehicle, front, halfWidth);
  Vector3 pos = own->position();
  Vector3 heading = Heading(*vehicle.transform());
  Vector3 right{heading.z, 0, -heading.x};
  float side = std::max(0.0f, halfWidth - 0.2f);

  float best = kInf;
  who.clear();
  if (body) *body = nullptr;
  for (float offset : {0.0f, -side, side}) {
    Vector3 prev = pos + heading * (front + 0.3f) + right * offset;
    float s = progress_ + front + 0.3f;
    float travelled = 0;
    while (travelled < range && travelled < best) {
      s += kScanStep;
      // Past a stopping target nothing matters.
      if (stopAtEnd_ && s > along_.back() + obstacleGap + kScanStep) break;
      Vector3 t = TangentAt(s);
      // Along its way as planned, or along the other lane (to see whether it is clear).
      Vector3 next = (laneSign > 0 ? PointAt(s) : LanePoint(s, -lane_)) + Vector3{t.z, 0, -t.x} * offset;
      Vector3 d = Flat(next - prev);
      float len = d.magnitude();
      if (len < 0.1f) continue;
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(prev, d / len, &hit, len)) {
        if (!mine(hit) && travelled + hit.distance < best) {
          best = travelled + hit.distance;
          who = hit.collider ? hit.collider->gameObject()->name() : "something";
          if (body) *body = hit.rigidbody;
        }
        break;  // the ray stops at what it hit, its own trailer included
      }
      travelled += len;
      prev = next;
    }
  }
  return best;
}

void Autopilot::ConsiderPassing(VehicleController& vehicle, float blockedAt, engine::Rigidbody* body) {
  if (lane_ == 0 || blockedAt > kPassLook) return;
  float front, halfWidth;
  Footprint(vehicle, front, halfWidth);
  float nearEnd = odometer_ + front + blockedAt;  // the thing's near end, in odometer metres
  if (passing()) {
    // A car coming the other way before the truck is out beside the thing: back in.
    if (odometer_ + front < passStart_ - passRamp_ * 0.5f) passStart_ = passEnd_ = odometer_ - passRamp_;
    return;
  }
  // Only something that stands: a car stopped (waiting, or for the truck), an obstacle.
  if (body) {
    if (auto* car = body->GetComponent<TrafficCar>()) {
      if (car->speed > kStillSpeed) return;
    } else if (Flat(body->velocity()).magnitude() > kStillSpeed) {
      return;
    }
  }
  if (stopAtEnd_ && nearEnd - odometer_ + progress_ + kPassLength > along_.back())
    return;  // it is at the stop
  std::string who;
  float clear = ScanAhead(vehicle, nearEnd - odometer_ + kPassLength + passClearance, -1, who, nullptr);
  if (clear < kInf) return;
  passRamp_ = std::clamp(blockedAt - 1, 4.0f, 10.0f);
  passStart_ = nearEnd - 1;
  passEnd_ = nearEnd + kPassLength;
  ++passes_;
}

void Autopilot::FixedUpdate() {
  if (!engaged_) return;
  auto* vehicle = GetComponent<VehicleController>();
  engine::Rigidbody* rb = vehicle ? vehicle->rigidbody() : nullptr;
  if (!rb) {
    status_ = AutopilotStatus::kNoTarget;
    return;
  }
  float dt = engine::Time::deltaTime();
  Vector3 pos = rb->position();
  float speed = Flat(rb->velocity()).magnitude();
  odometer_ += speed * dt;

  std::optional<AutopilotTarget> next = ResolveTarget();
  if (!next) {
    // The game takes a marker away as the truck reaches it (the finish switches itself off).
    bool reached = target_ && PlanarDistance(pos, target_->position) < std::max(kGoneDistance, arrivalRadius);
    status_ = reached || status_ == AutopilotStatus::kArrived ? AutopilotStatus::kArrived
                                                              : AutopilotStatus::kNoTarget;
    Hold(*vehicle);
    return;
  }
  bool changed = !target_ || next->object != target_->object || next->stop != target_->stop ||
                 PlanarDistance(next->position, target_->position) > 2;
  target_ = next;
  if (changed) {
    replanIn_ = 0;
    status_ = AutopilotStatus::kDriving;
  }
  if (status_ == AutopilotStatus::kArrived) {
    if (target_->stop)
      Hold(*vehicle);
    else
      vehicle->ReleaseDirectInput();
    return;
  }

  replanIn_ -= dt;
  if (replanIn_ <= 0 || route_.empty()) {
    if (!Plan(*vehicle, *target_)) {
      status_ = AutopilotStatus::kNoRoute;
      route_.clear();
      Hold(*vehicle);
      return;
    }
    replanIn_ = kReplanSeconds;
  }
  Track(pos);

  float toTarget = PlanarDistance(pos, target_->position);
  if (target_->stop && toTarget < arrivalRadius && speed < kArrivedSpeed) {
    status_ = AutopilotStatus::kArrived;
    Hold(*vehicle);
    return;
  }
  if (!target_->stop && toTarget < arrivalRadius) {
    ++passedCount_;
    if (!target_->object) {
      status_ = AutopilotStatus::kArrived;
      vehicle->ReleaseDirectInput();
      return;
    }
    passed_.push_back(target_->object);
    replanIn_ = 0;  // the next target takes over in the next step
  }

  // Steering: pure pursuit of a point on the route ahead, seen from the rear axle.
  Vector3 heading = Heading(*transform());
  Vector3 right{heading.z, 0, -heading.x};
  float lookahead = std::clamp(5 + 0.5f * speed, 7.0f, 18.0f);
  Vector3 goal = PointAt(progress_ + lookahead);
  Vector3 d = Flat(goal - (pos + heading * vehicle->rearAxle));
  float x = Vector3::Dot(d, right), z = Vector3::Dot(d, heading);
  float lock = std::max(1.0f, vehicle->currentMaxSteerAngle());
  float angle = std::atan(2 * x * vehicle->wheelbase() / std::max(1.0f, x * x + z * z)) * engine::kRadToDeg;
  if (z < 0) angle = x >= 0 ? lock : -lock;  // the route lies behind: turn round
  float steer = std::clamp(angle / lock, -1.0f, 1.0f);

  // Speed: the bends and the target ahead, and anything solid on the route.
  float allowed = AllowedSpeed(vehicle->topSpeedKmh() / kKmh);
  // Far off its heading the route needs the full lock, which only a slow truck has.
  if (z < kTurnRoundCos * std::sqrt(x * x + z * z)) allowed = std::min(allowed, kTurnRoundSpeed);
  float range = std::max(speed * speed / (2 * braking) + 15, lane_ > 0 ? kPassLook : 0.0f);
  engine::Rigidbody* in_way = nullptr;
  float blockedAt = ScanAhead(*vehicle, range, 1, obstacle_, &in_way);
  if (blockedAt < kInf) ConsiderPassing(*vehicle, blockedAt, in_way);
  obstacleDistance_ = blockedAt < kInf ? blockedAt : 0;
  if (blockedAt < kInf)
    allowed = std::min(allowed, std::sqrt(2 * kObstacleBraking * std::max(0.0f, blockedAt - obstacleGap)));

  bool standing = blockedAt < obstacleGap + 2 && speed < 0.5f;
  bool stillThing = !in_way || Flat(in_way->velocity()).magnitude() < kStillSpeed;
  if (auto* car = in_way ? in_way->GetComponent<TrafficCar>() : nullptr)
    stillThing = car->speed < kStillSpeed;
  stuckFor_ = standing && stillThing && reverseFor_ <= 0 ? stuckFor_ + dt : 0;
  if (stuckFor_ > kBackUpAfter && odometer_ - backedUpAt_ > kBackUpAgain) {
    stuckFor_ = 0;
    reverseFor_ = kBackUpSeconds;
    backedUpAt_ = odometer_;
  }
  if (reverseFor_ > 0) {
    // Backwards the wheel turns the nose the other way.
    reverseFor_ -= dt;
    DriveInput back;
    back.throttle = -0.5f;
    back.steer = -steer;
    vehicle->SetDirectInput(back);
    status_ = AutopilotStatus::kDriving;
    return;
  }

  float forward = vehicle->forwardSpeed();
  float error = allowed - forward;
  DriveInput in;
  in.steer = steer;
  if (allowed < 0.2f)
    in.brake = 1;
  else if (error > -0.3f)
    in.throttle = std::clamp(kCruiseThrottle + kSpeedGain * error, 0.0f, 1.0f);
  else
    in.brake = std::clamp(-error * kBrakeGain, 0.1f, 1.0f);
  vehicle->SetDirectInput(in);

  status_ =
      blockedAt < obstacleGap + 2 && speed < 0.5f ? AutopilotStatus::kBlocked : AutopilotStatus::kDriving;
}

// ---- autodrive ------------------------------------------------------------------------

std::string Autodrive(engine::ScriptContext& ctx, double timeLimitSeconds, const std::string& targetPath) {
  constexpr double kNoTargetGrace = 2, kBlockedGiveUp = 15, kNoProgressGiveUp = 30;
  engine::Engine& e = ctx.engine();
  VehicleController* found = VehicleController::current();
  if (!found) return "no vehicle to drive";
  engine::Handle<engine::GameObject> goal;
  if (!targetPath.empty()) {
    engine::GameObject* object = targetPath.find('/') != std::string::npos
                                     ? engine::GameObject::FindIncludingInactive(targetPath)
                                     : engine::GameObject::Find(targetPath);
    if (!object) return "no active object \"" + targetPath + "\" to drive to";
    if (!object->activeInHierarchy()) return "\"" + targetPath + "\" is not active";
    goal = object;
  }
  engine::Handle<VehicleController> vehicle = found;
  Autopilot* pilot = found->GetComponent<Autopilot>();
  if (!pilot) pilot = found->gameObject()->AddComponent<Autopilot>();
  engine::Handle<Autopilot> ap = pilot;
  if (goal)
    ap->SetTargetProvider([goal]() -> std::optional<AutopilotTarget> {
      if (!goal || !goal->activeInHierarchy()) return std::nullopt;
      return AutopilotTarget{goal->transform()->position(), true, goal};
    });
  ap->Engage();

  const double start = e.clock().unscaledTime;
  double noTargetSince = -1, blockedSince = -1, lastProgress = start;
  float bestRemaining = kInf;
  std::optional<AutopilotTarget> lastTarget;
  std::string result;
  bool runEnded = false;
  auto why = [&](std::string text) {
    if (vehicle && !vehicle->engineRunning()) text += "; the engine is off";
    if (vehicle && !vehicle->controlsEnabled()) text += "; the controls are off";
    if (engine::Time::timeScale() == 0) text += "; the game is paused";
    return text;
  };
  for (;;) {
    uint64_t before = e.clock().frame;
    ctx.AdvanceFrames(1);
    if (e.clock().frame == before) {  // the run ended by its own limit
      runEnded = true;
      break;
    }
    if (!ap || !vehicle) {
      result = "the truck is gone";
      break;
    }
    double now = e.clock().unscaledTime;
    bool on = ap->isActiveAndEnabled();
    AutopilotStatus s = ap->status();
    if (on && s == AutopilotStatus::kArrived) break;
    if (now - start >= timeLimitSeconds) {
      result = why("did not reach the target within " + Number(timeLimitSeconds) +
                   " s: " + Metres(ap->remainingDistance()) + " to go");
      break;
    }
    if (!on) {
      lastProgress = now;  // switched off for a while (the pause menu): wait for it
      continue;
    }
    if (s == AutopilotStatus::kNoRoute) {
      result = "no road leads from the truck to the target at " + Where(ap->target()->position);
      break;
    }
    noTargetSince = s == AutopilotStatus::kNoTarget ? (noTargetSince < 0 ? now : noTargetSince) : -1;
    if (noTargetSince >= 0 && now - noTargetSince >= kNoTargetGrace) {
      result = goal || !targetPath.empty() ? "\"" + targetPath + "\" went away before the truck got there"
                                           : "nothing to drive to: no active CheckPoint or Finish";
      break;
    }
    blockedSince = s == AutopilotStatus::kBlocked ? (blockedSince < 0 ? now : blockedSince) : -1;
    if (blockedSince >= 0 && now - blockedSince >= kBlockedGiveUp) {
      result = "blocked by \"" + ap->obstacle() + "\" " + Metres(ap->obstacleDistance()) + " ahead";
      break;
    }
    const auto& t = ap->target();
    bool newTarget =
        t.has_value() != lastTarget.has_value() ||
        (t && (t->object != lastTarget->object || PlanarDistance(t->position, lastTarget->position) > 2));
    if (newTarget) {
      lastTarget = t;
      bestRemaining = kInf;
      lastProgress = now;
    }
    if (ap->remainingDistance() < bestRemaining - 1) {
      bestRemaining = ap->remainingDistance();
      lastProgress = now;
    }
    if (now - lastProgress >= kNoProgressGiveUp) {
      std::string what = "stuck: no progress for " + Number(kNoProgressGiveUp) + " s, " +
                         Metres(ap->remainingDistance()) + " to go at " +
                         Where(vehicle->transform()->position());
      if (!ap->obstacle().empty())
        what += ", \"" + ap->obstacle() + "\" " + Metres(ap->obstacleDistance()) + " ahead";
      result = why(what);
      break;
    }
  }
  int passed = ap ? ap->targetsPassed() : 0;
  if (ap) {
    ap->Disengage();
    if (!targetPath.empty()) ap->ClearTarget();
  }
  std::string outcome = !result.empty() ? result
                        : runEnded      ? std::string("run ended")
                                        : std::string("arrived");
  e.trace().Record(
      "autodrive",
      {{"result", outcome}, {"seconds", e.clock().unscaledTime - start}, {"checkpoints", passed}});
  return result;
}

}  // namespace kit
