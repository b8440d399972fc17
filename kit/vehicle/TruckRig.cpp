#include "kit/vehicle/TruckRig.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/visual.h"
#include "kit/vehicle/Trailer.h"
#include "kit/vehicle/VehicleController.h"

namespace kit {

using engine::Vector3;

namespace {
// The length of the body of a rig, from its box.
float LengthOf(engine::GameObject* go) {
  auto* box = go->GetComponent<engine::BoxCollider>();
  return box ? box->size().z : 0;
}

void AddBody(engine::GameObject* go, Vector3 size, float mass) {
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->mass(mass);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size(size);
  box->center({0, size.y / 2, 0});
}
}  // namespace

engine::GameObject* CreateTruck(const TruckSpec& spec) {
  engine::GameObject* truck = engine::GameObject::Create(spec.name);
  truck->tag("Player");
  truck->transform()->position(spec.position);
  truck->transform()->rotation(engine::Quaternion::Euler(0, spec.yaw, 0));
  AddBody(truck, spec.size, spec.mass);

  // A low chassis the length of the truck and a cab over the front axle.
  auto* chassis = truck->AddComponent<engine::Visual>();
  chassis->size = {spec.size.x, spec.size.y * 0.35f, spec.size.z};
  chassis->offset = {0, spec.size.y * 0.25f, 0};
  chassis->color = {0.2f, 0.2f, 0.22f, 1};
  engine::GameObject* cab = engine::GameObject::Create("Cab", truck->transform());
  auto* cabVisual = cab->AddComponent<engine::Visual>();
  float cabLength = spec.size.z * 0.3f;
  cabVisual->size = {spec.size.x, spec.size.y * 0.65f, cabLength};
  cabVisual->offset = {0, spec.size.y * 0.675f, spec.size.z / 2 - cabLength / 2};
  cabVisual->color = spec.color;

  auto* controller = truck->AddComponent<VehicleController>();
  controller->frontAxle = spec.size.z * 0.34f;
  controller->rearAxle = -spec.size.z * 0.29f;
  return truck;
}

engine::GameObject* AttachTanker(engine::GameObject* towing, const TankerSpec& spec) {
  engine::Transform* ahead = towing->transform();
  Vector3 back = -ahead->forward();
  back.y = 0;
  back = back.normalized();
  // Behind a truck the hitch is a fifth wheel over its back, `overlap` metres inside the
  // tanker's nose; behind another tanker it is a drawbar a metre clear of both.
  bool behindTruck = towing->GetComponent<VehicleController>() != nullptr;
  float towingLength = LengthOf(towing);
  float hitchBehind = behindTruck ? towingLength / 2 - spec.overlap : towingLength / 2 + 1;
  float anchorAhead = behindTruck ? spec.size.z / 2 - spec.overlap : spec.size.z / 2 + 1;
  Vector3 hitch = ahead->position() + back * hitchBehind;
  Vector3 centre = hitch + back * anchorAhead;

  engine::GameObject* tanker = engine::GameObject::Create(spec.name);
  tanker->transform()->position({centre.x, ahead->position().y, centre.z});
  tanker->transform()->rotation(ahead->rotation());
  AddBody(tanker, spec.size, spec.mass);
  auto* tank = tanker->AddComponent<engine::Visual>();
  tank->shape = engine::Visual::Shape::kBox;
  tank->size = {spec.size.x * 0.95f, spec.size.y * 0.75f, spec.size.z * 0.95f};
  tank->offset = {0, spec.size.y * 0.55f, 0};
  tank->color = spec.color;

  auto* trailer = tanker->AddComponent<Trailer>();
  trailer->axle = -spec.size.z / 2 + 1.8f;
  if (!behindTruck) trailer->hitchLoad = 0;  // a drawbar carries no weight
  auto* hinge = tanker->AddComponent<engine::HingeJoint>();
  hinge->anchor({0, 0, anchorAhead});
  // A tanker swings far but never folds into the cab.
  hinge->useLimits(true);
  hinge->limits({-75, 75});
  hinge->connectedBody(towing->GetComponent<engine::Rigidbody>());
  return tanker;
}

}  // namespace kit
