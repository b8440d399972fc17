// Ready-made rigs for scene builders and tests: a truck (body, box, visual, controller)
// and tankers hitched behind it on a hinge. Sizes in metres, masses in kilograms.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace kit {

struct TruckSpec {
  std::string name = "Truck";
  engine::Vector3 position;
  float yaw = 0;                        // degrees
  engine::Vector3 size{2.5f, 3.2f, 7};  // width, height, length
  float mass = 7000;
  engine::Color color{0.85f, 0.2f, 0.15f, 1};
};

struct TankerSpec {
  std::string name = "Tanker";
  engine::Vector3 size{2.5f, 3, 10};
  float mass = 6000;
  // How far the tanker's nose reaches over the truck's back, metres (a fifth-wheel hitch).
  float overlap = 1.5f;
  engine::Color color{0.8f, 0.8f, 0.85f, 1};
};

// Builds a truck facing `yaw` with a Rigidbody, a BoxCollider, a Visual (body and cab) and
// a VehicleController whose axles suit its length. The engine is off.
engine::GameObject* CreateTruck(const TruckSpec& spec = {});
// Places a tanker straight behind `towing` (a truck or a tanker) and hitches it there with
// a HingeJoint; it carries a Rigidbody, a BoxCollider, a Visual and a Trailer.
engine::GameObject* AttachTanker(engine::GameObject* towing, const TankerSpec& spec = {});

}  // namespace kit
