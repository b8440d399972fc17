#include "scenes/world/TruckBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/visual.h"
#include "game/ui/trucklightsonoff.h"
#include "kit/vehicle/Trailer.h"
#include "kit/vehicle/VehicleController.h"
#include "scenes/world/HazardBuilder.h"

namespace scenes::world {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::Visual;
using game::content::TankerRecord;
using game::content::TruckRecord;
using game::content::VehiclesFile;

namespace {

constexpr Color kChassis{0.16f, 0.16f, 0.18f, 1};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1};
constexpr Color kRim{0.7f, 0.7f, 0.72f, 1};
constexpr Color kGlass{0.12f, 0.18f, 0.26f, 1};
constexpr Color kHeadlight{1, 0.97f, 0.8f, 1};
constexpr Color kTailLight{0.9f, 0.08f, 0.05f, 1};
constexpr Color kBeacon{1, 0.6f, 0.05f, 1};
constexpr float kWheelDiameter = 1.05f;
constexpr float kWheelWidth = 0.42f;
constexpr float kFrameTop = 1.05f;      // the chassis rails' top, where the cab and tank sit
constexpr float kTandemSpread = 1.36f;  // metres between the axles of a tandem
// Where the tanker's nose reaches over the fifth wheel, metres ahead of the kingpin.
constexpr float kNoseOverKingpin = 1.3f;
constexpr float kDrawbarGap = 1.2f;  // between a tanker's back and the next one's nose

Visual* AddShape(GameObject* go, Visual::Shape shape, Vector3 size, Vector3 offset, Color color,
                 bool unlit = false) {
  auto* v = go->AddComponent<Visual>();
  v->shape = shape;
  v->size = size;
  v->offset = offset;
  v->color = color;
  v->unlit = unlit;
  return v;
}

Visual* Box(GameObject* go, Vector3 size, Vector3 offset, Color color, bool unlit = false) {
  return AddShape(go, Visual::Shape::kBox, size, offset, color, unlit);
}

Color Darker(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// A wheel pair (both sides) of an axle at local z, as cylinders lying across the vehicle.
void AddAxle(Transform* wheels, float z, float width, int number) {
  for (int side = -1; side <= 1; side += 2) {
    GameObject* w = GameObject::Create("Wheel" + std::to_string(number) + (side < 0 ? "L" : "R"), wheels);
    w->transform()->localPosition({side * (width / 2 - kWheelWidth / 2 + 0.05f), kWheelDiameter / 2, z});
    w->transform()->localEulerAngles({0, 0, 90});
    AddShape(w, Visual::Shape::kCylinder, {kWheelDiameter, kWheelWidth, 1}, {}, kTyre);
    AddShape(w, Visual::Shape::kCylinder, {kWheelDiameter * 0.55f, kWheelWidth + 0.02f, 1}, {}, kRim);
  }
}

struct AxleLayout {
  std::vector<float> steered, driven;
  float kingpin = 0;
};

bool HasBonnet(const std::string& cab) {
  return cab == "conventional" || cab == "sleeper";
}

AxleLayout TruckAxles(const game::content::TruckLook& look) {
  AxleLayout a;
  float front = look.length / 2 - (HasBonnet(look.cab) ? 1.85f : 1.25f);
  a.steered.push_back(front);
  if (look.axles >= 4) a.steered.push_back(front - kTandemSpread);
  float rear = -look.length / 2 + 1.5f;
  int driven = look.axles - static_cast<int>(a.steered.size());
  if (driven <= 1)
    a.driven.push_back(rear);
  else
    for (int i = 0; i < driven; ++i)
      a.driven.push_back(rear + kTandemSpread * (static_cast<float>(i) - static_cast<float>(driven - 1) / 2));
  a.kingpin = rear + 0.2f;
  return a;
}

float Mean(const std::vector<float>& v) {
  float s = 0;
  for (float x : v)
    s += x;
  return v.empty() ? 0 : s / static_cast<float>(v.size());
}

// The cab, bonnet, sleeper and their details on `body`; returns the z of the cab's back.
float BuildCab(GameObject* body, const game::content::TruckLook& l) {
  const float w = l.width, h = l.height, front = l.length / 2;
  const Color paint = l.paint, trim = l.trim;
  float cabFront = front;
  if (HasBonnet(l.cab)) {
    // A bonnet 1.9 m long over the engine, with its grille and the cab behind it.
    Box(body, {w * 0.82f, 1.05f, 1.9f}, {0, kFrameTop + 0.5f, front - 0.95f}, paint);
    Box(body, {w * 0.6f, 0.8f, 0.12f}, {0, kFrameTop + 0.45f, front + 0.06f}, trim);
    Box(body, {w * 0.96f, 0.22f, 1.2f}, {0, kFrameTop + 0.05f, front - 0.7f},
        Darker(paint, 0.7f));  // fenders
    cabFront = front - 1.9f;
  }
  float cabLength = l.cab == "heavy" ? 2.5f : 2.25f;
  float cabBottom = kFrameTop - 0.1f;
  float cabTop = h;
  // The cab is a stack of slabs rather than windows laid over a box: the painter's sort of
  // the front end orders whole faces, and faces lying over larger ones flicker through.
  float height = cabTop - cabBottom;
  float belt = cabBottom + height * 0.5f, glassTop = cabTop - height * 0.14f;
  float z = cabFront - cabLength / 2;
  Box(body, {w, belt - cabBottom, cabLength}, {0, (belt + cabBottom) / 2, z}, paint);
  Box(body, {w, 0.14f, cabLength}, {0, belt + 0.07f, z}, trim);
  Box(body, {w * 0.98f, glassTop - belt - 0.14f, cabLength * 0.96f}, {0, (glassTop + belt + 0.14f) / 2, z},
      kGlass);
  Box(body, {w, cabTop - glassTop, cabLength}, {0, (cabTop + glassTop) / 2, z}, paint);
  float back = cabFront - cabLength;
  if (l.cab == "sleeper") {
    // A sleeper box taller than the cab, with a roof fairing over the cab.
    float sleeper = 1.25f;
    Box(body, {w, cabTop + 0.35f - cabBottom, sleeper},
        {0, (cabTop + 0.35f + cabBottom) / 2, back - sleeper / 2}, Darker(paint, 0.9f));
    Box(body, {w * 0.9f, 0.35f, cabLength * 0.7f}, {0, cabTop + 0.17f, back + cabLength * 0.35f}, trim);
    back -= sleeper;
  }
  if (l.cab == "heavy") {
    // A raised roof, a beacon bar and a bull bar in front.
    Box(body, {w * 0.94f, 0.45f, cabLength * 0.85f}, {0, cabTop + 0.22f, cabFront - cabLength * 0.45f},
        Darker(paint, 0.85f));
    Box(body, {w * 0.5f, 0.14f, 0.3f}, {0, cabTop + 0.52f, cabFront - 0.4f}, kBeacon, true);
    Box(body, {w * 1.02f, 0.12f, 0.12f}, {0, 1.55f, cabFront + 0.35f}, trim);
    Box(body, {w * 1.02f, 0.12f, 0.12f}, {0, 0.95f, cabFront + 0.35f}, trim);
    for (int s = -1; s <= 1; s += 2)
      Box(body, {0.12f, 0.8f, 0.12f}, {s * w * 0.42f, 1.25f, cabFront + 0.35f}, trim);
  }
  if (HasBonnet(l.cab)) {
    // Twin exhaust stacks behind the cab.
    for (int s = -1; s <= 1; s += 2) {
      GameObject* stack = GameObject::Create("Exhaust", body->transform());
      stack->transform()->localPosition({s * (w / 2 - 0.12f), (cabTop + 0.6f) / 2 + 0.5f, back + 0.15f});
      AddShape(stack, Visual::Shape::kCylinder, {0.2f, cabTop + 0.6f - 0.5f, 1}, {}, trim);
    }
  }
  // Bumper and lights at the very front.
  Box(body, {w, 0.34f, 0.3f}, {0, 0.72f, front - 0.1f}, trim);
  for (int s = -1; s <= 1; s += 2)
    Box(body, {0.36f, 0.2f, 0.1f}, {s * (w / 2 - 0.3f), 1.12f, front + 0.05f}, kHeadlight, true);
  // Two amber beacons on the roof, blinking in turn (the right one starts in the other phase).
  float roof = l.cab == "heavy" ? cabTop + 0.45f : cabTop;
  for (int s = -1; s <= 1; s += 2) {
    GameObject* beacon = GameObject::Create(s < 0 ? "BeaconL" : "BeaconR", body->transform());
    beacon->transform()->localPosition({s * w * 0.3f, roof + 0.1f, cabFront - 0.35f});
    Box(beacon, {0.26f, 0.2f, 0.26f}, {}, kBeacon, true);
    beacon->AddComponent<game::trucklightsonoff>()->velk = s > 0;
  }
  return back;
}

void BuildTruckLook(GameObject* truck, const game::content::TruckLook& l, const AxleLayout& axles) {
  // The chassis rails the whole length with the fifth wheel set into them over the rear
  // axles (pieces side by side, none lying on another: see BuildCab).
  // Under the cab the rails stop below its floor, so no rail top shows through it.
  GameObject* body = GameObject::Create("Body", truck->transform());
  float cabBack = BuildCab(body, l);
  float plate = 1.3f, front = l.length / 2, back = -l.length / 2, w = l.width * 0.72f;
  float plateFront = axles.kingpin + plate / 2, plateBack = axles.kingpin - plate / 2;
  float railBottom = kFrameTop - 0.42f, underCab = kFrameTop - 0.1f;
  Box(truck, {w, underCab - railBottom, front - cabBack},
      {0, (underCab + railBottom) / 2, (front + cabBack) / 2}, kChassis);
  if (cabBack > plateFront)
    Box(truck, {w, 0.42f, cabBack - plateFront}, {0, kFrameTop - 0.21f, (cabBack + plateFront) / 2},
        kChassis);
  Box(truck, {w, 0.42f, plateBack - back}, {0, kFrameTop - 0.21f, (plateBack + back) / 2}, kChassis);
  Box(truck, {w, 0.56f, plate}, {0, kFrameTop - 0.14f, axles.kingpin}, Darker(kChassis, 1.6f));
  // Fuel tanks and a battery box between the cab and the drive axles.
  float tankZ = std::min(cabBack - 0.7f, (cabBack + axles.kingpin) / 2 + 0.3f);
  for (int s = -1; s <= 1; s += 2)
    Box(body, {0.4f, 0.5f, 1.1f}, {s * (l.width / 2 - 0.25f), 0.8f, tankZ}, l.trim);
  // Tail lights on the rear crossmember.
  for (int s = -1; s <= 1; s += 2)
    Box(body, {0.3f, 0.16f, 0.05f}, {s * (l.width * 0.36f - 0.2f), 0.8f, -l.length / 2 - 0.03f}, kTailLight,
        true);

  GameObject* wheels = GameObject::Create("Wheels", truck->transform());
  int n = 0;
  for (float z : axles.steered)
    AddAxle(wheels->transform(), z, l.width, n++);
  for (float z : axles.driven)
    AddAxle(wheels->transform(), z, l.width, n++);
}

float TankerWidth(const game::content::TankerLook& l) {
  return std::max(2.3f, l.diameter * (l.profile == "oval" ? 1.12f : 1.0f));
}

std::vector<float> TankerAxles(const game::content::TankerLook& l) {
  std::vector<float> z;
  float centre = -l.length / 2 + 1.7f + (l.axles - 1) * kTandemSpread / 2;
  for (int i = 0; i < l.axles; ++i)
    z.push_back(centre + kTandemSpread * (static_cast<float>(i) - static_cast<float>(l.axles - 1) / 2));
  return z;
}

void BuildTankerLook(GameObject* tanker, const game::content::TankerLook& l) {
  const float w = TankerWidth(l), d = l.diameter, len = l.length;
  const float centreY = kFrameTop + 0.15f + d / 2 * (l.profile == "oval" ? 0.82f : 1.0f);
  Box(tanker, {1.1f, 0.3f, len - 0.4f}, {0, kFrameTop - 0.1f, 0}, kChassis);
  GameObject* tank = GameObject::Create("Tank", tanker->transform());
  tank->transform()->localPosition({0, centreY, 0});
  // Tank and stripe are laid side by side, never one over the other (see the cab).
  if (l.profile == "box") {
    float h = d * 0.9f, band = 0.35f;
    float lower = (h - band) * 0.45f, upper = h - band - lower;
    Box(tank, {w * 0.98f, lower, len - 0.3f}, {0, -h / 2 + lower / 2, 0}, l.paint);
    Box(tank, {w * 0.98f, band, len - 0.3f}, {0, -h / 2 + lower + band / 2, 0}, l.stripe);
    Box(tank, {w * 0.98f, upper, len - 0.3f}, {0, h / 2 - upper / 2, 0}, l.paint);
  } else {
    // Three compartments with bands of the stripe colour between them.
    GameObject* barrel = GameObject::Create("Barrel", tank->transform());
    barrel->transform()->localEulerAngles({90, 0, 0});
    if (l.profile == "oval") barrel->transform()->localScale({1.12f, 1, 0.82f});
    float ring = 0.35f, body = len - 0.3f;
    float part = (body - 2 * ring) / 3;
    for (int i = 0; i < 3; ++i) {
      float centre = -body / 2 + part / 2 + static_cast<float>(i) * (part + ring);
      AddShape(barrel, Visual::Shape::kCylinder, {d, part, 1}, {0, centre, 0}, l.paint);
      if (i < 2)
        AddShape(barrel, Visual::Shape::kCylinder, {d + 0.06f, ring, 1}, {0, centre + part / 2 + ring / 2, 0},
                 l.stripe);
    }
  }
  float top = l.profile == "oval" ? d * 0.41f : d * 0.45f;
  Box(tank, {0.6f, 0.08f, len * 0.7f}, {0, top + 0.06f, 0}, Darker(l.paint, 0.75f));  // the catwalk
  for (int i = -1; i <= 1; ++i)
    Box(tank, {0.5f, 0.2f, 0.5f}, {0, top + 0.12f, i * len * 0.25f}, Darker(l.paint, 0.6f));
  // Landing legs at the front, a bumper with tail lights at the back.
  for (int s = -1; s <= 1; s += 2)
    Box(tanker, {0.2f, 0.75f, 0.2f}, {s * 0.7f, 0.45f, len / 2 - 2.6f}, kChassis);
  Box(tanker, {w * 0.95f, 0.28f, 0.18f}, {0, 0.7f, -len / 2 + 0.05f}, kChassis);
  for (int s = -1; s <= 1; s += 2)
    Box(tanker, {0.32f, 0.16f, 0.05f}, {s * (w * 0.45f - 0.2f), 0.78f, -len / 2 - 0.05f}, kTailLight, true);
  GameObject* wheels = GameObject::Create("Wheels", tanker->transform());
  int n = 0;
  for (float z : TankerAxles(l))
    AddAxle(wheels->transform(), z, w, n++);
}

GameObject* TriggerChild(GameObject* parent, const char* name, const char* tag, Vector3 size,
                         Vector3 centre) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->tag(tag);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->isTrigger(true);
  box->size(size);
  box->center(centre);
  return go;
}

const VehiclesFile& File() {
  return game::content::Vehicles();
}

}  // namespace

std::string TruckName(int index) {
  return "Truck" + std::to_string(index + 1);
}
std::string TankerName(int index) {
  return "Tanker" + std::to_string(index + 1);
}

void ApplyTuning(const game::content::VehicleTuning& t, kit::VehicleController& c) {
  c.engineTorque = t.engineTorque;
  c.torqueToForce = t.torqueToForce;
  c.topSpeedScale = t.topSpeedScale;
  c.grip = t.grip;
  c.maxSteerAngle = t.maxSteerAngle;
  c.steerSpeed = t.steerSpeed;
  c.steerLimitAcceleration = t.steerLimitAcceleration;
  c.brakeDeceleration = t.brakeDeceleration;
}

TruckObjects BuildTruck(const VehiclesFile& file, const TruckRecord& record, const std::string& name,
                        Vector3 position, float yaw, Transform* parent, bool withTankers) {
  const game::content::TruckLook& l = record.look;
  TruckObjects out;
  GameObject* truck = GameObject::Create(name, parent);
  truck->tag("Player");
  truck->transform()->position(position);
  truck->transform()->rotation(engine::Quaternion::Euler(0, yaw, 0));
  auto* rb = truck->AddComponent<engine::Rigidbody>();
  rb->mass(record.mass);
  auto* box = truck->AddComponent<engine::BoxCollider>();
  box->size({l.width, l.height, l.length});
  box->center({0, l.height / 2, 0});

  AxleLayout axles = TruckAxles(l);
  auto* controller = truck->AddComponent<kit::VehicleController>();
  controller->frontAxle = Mean(axles.steered);
  controller->rearAxle = Mean(axles.driven);
  ApplyTuning(game::content::TuningOf(file, record), *controller);
  BuildTruckLook(truck, l, axles);
  AddTruckLights(truck, l.width, l.length, l.height);
  AddTrolleyHitch(truck, l.length);

  TriggerChild(truck, kPlayerBody, kPlayerBody, {l.width, l.height, l.length}, {0, l.height / 2, 0});
  TriggerChild(truck, kCheckPointCollider, "player", {l.width * 0.9f, l.height, l.length * 0.9f},
               {0, l.height / 2, 0});
  TriggerChild(truck, kGroundSensor, "Untagged", {1, 0.5f, 1}, {0, 0.25f, 0});
  GameObject::Create(kAllAudioSources, truck->transform());
  GameObject* spawn = GameObject::Create(kTankSpawnPoint, truck->transform());
  spawn->transform()->localPosition({0, 0, axles.kingpin});
  out.truck = truck;
  out.controller = controller;
  out.tankSpawnPoint = spawn->transform();

  if (withTankers) {
    for (size_t i = 0; i < file.tankers.size(); ++i) {
      GameObject* t = BuildTanker(file.tankers[i], truck, TankerName(static_cast<int>(i)));
      t->SetActive(false);
      out.tankers.push_back(t);
    }
  }
  return out;
}

TruckObjects BuildTruck(int index, Vector3 position, float yaw, Transform* parent, bool withTankers) {
  const VehiclesFile& file = File();
  size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(file.trucks.size()) - 1));
  return BuildTruck(file, file.trucks[i], TruckName(static_cast<int>(i)), position, yaw, parent, withTankers);
}

GameObject* BuildTanker(const TankerRecord& record, GameObject* towing, const std::string& name) {
  const game::content::TankerLook& l = record.look;
  auto* truck = towing->GetComponent<kit::VehicleController>();
  Transform* ahead = towing->transform();
  // Behind a truck the nose rides on its fifth wheel; behind a tanker a drawbar leaves a gap.
  Vector3 local;
  if (truck) {
    Transform* kingpin = ahead->Find(kTankSpawnPoint);
    float z = kingpin ? kingpin->localPosition().z : -2.0f;
    local = {0, 0, z - (l.length / 2 - kNoseOverKingpin)};
  } else if (Transform* spawn = ahead->Find(kSecondTankerSpawnPoint)) {
    local = spawn->localPosition();
    local.z -= l.length / 2;
  }
  GameObject* tanker =
      GameObject::Create(name, truck ? ahead : (ahead->parent() ? ahead->parent() : nullptr));
  // The tanker hangs under the truck in the hierarchy, so switching the truck off takes its
  // tankers out of the world with it; its world pose is what the physics follows.
  tanker->transform()->position(ahead->TransformPoint(local));
  tanker->transform()->rotation(ahead->rotation());
  float width = TankerWidth(l);
  float height = kFrameTop + 0.3f + l.diameter;
  auto* rb = tanker->AddComponent<engine::Rigidbody>();
  rb->mass(record.mass);
  auto* box = tanker->AddComponent<engine::BoxCollider>();
  box->size({width, height, l.length});
  box->center({0, height / 2, 0});
  BuildTankerLook(tanker, l);

  std::vector<float> axles = TankerAxles(l);
  auto* trailer = tanker->AddComponent<kit::Trailer>();
  trailer->axle = Mean(axles);
  float anchor = truck ? l.length / 2 - kNoseOverKingpin : l.length / 2 + kDrawbarGap / 2;
  if (truck) {
    auto* hinge = tanker->AddComponent<engine::HingeJoint>();
    hinge->anchor({0, 0, anchor});
    // A tanker swings far but never folds into the cab.
    hinge->useLimits(true);
    hinge->limits({-75, 75});
    hinge->connectedBody(towing->GetComponent<engine::Rigidbody>());
  } else {
    trailer->hitchLoad = 0;  // a drawbar carries no weight
    auto* joint = tanker->AddComponent<engine::ConfigurableJoint>();
    joint->anchor({0, 0, anchor});
    joint->angularMotion(engine::ConfigurableJointMotion::kLimited);
    joint->angularLimit(60);
    joint->connectedBody(towing->GetComponent<engine::Rigidbody>());
  }
  GameObject* second = GameObject::Create(kSecondTankerSpawnPoint, tanker->transform());
  second->tag(kSecondTankerSpawnPoint);
  second->transform()->localPosition({0, 0, -l.length / 2 - kDrawbarGap});
  return tanker;
}

GameObject* BuildTanker(int index, GameObject* towing, const std::string& name) {
  const VehiclesFile& file = File();
  size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(file.tankers.size()) - 1));
  return BuildTanker(file.tankers[i], towing,
                     name.empty() ? TankerName(static_cast<int>(i)) + "Second" : name);
}

GameObject* BuildTruckModel(int index, Transform* parent, int tanker) {
  const VehiclesFile& file = File();
  size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(file.trucks.size()) - 1));
  const TruckRecord& r = file.trucks[i];
  GameObject* model = GameObject::Create(TruckName(static_cast<int>(i)) + "Model", parent);
  AxleLayout axles = TruckAxles(r.look);
  BuildTruckLook(model, r.look, axles);
  if (tanker >= 0) {
    GameObject* t = BuildTankerModel(tanker, model->transform());
    const game::content::TankerLook& tl =
        file.tankers[static_cast<size_t>(std::clamp(tanker, 0, static_cast<int>(file.tankers.size()) - 1))]
            .look;
    t->transform()->localPosition({0, 0, axles.kingpin - (tl.length / 2 - kNoseOverKingpin)});
  }
  return model;
}

GameObject* BuildTankerModel(int index, Transform* parent) {
  const VehiclesFile& file = File();
  size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(file.tankers.size()) - 1));
  GameObject* model = GameObject::Create(TankerName(static_cast<int>(i)) + "Model", parent);
  BuildTankerLook(model, file.tankers[i].look);
  return model;
}

}  // namespace scenes::world
