// A ground, a truck (optionally with a tanker) and a road on a fresh engine per test.
#pragma once

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/visual.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/vehicle/TruckRig.h"
#include "kit/vehicle/VehicleController.h"
#include "support/engine_fixture.h"

namespace vehicletest {

using namespace engine;

// A flat green field for the front end to draw the rest on.
inline GameObject* MakeGround() {
  GameObject* ground = GameObject::Create("Ground");
  auto* v = ground->AddComponent<Visual>();
  v->shape = Visual::Shape::kQuad;
  v->size = {2000, 0, 2000};
  v->color = {0.3f, 0.55f, 0.25f, 1};
  return ground;
}

// The road network of a test: one road through `points`, drawn 8 m wide.
inline kit::RoadNetwork* MakeRoad(const std::vector<Vector3>& points, float cornerRadius = 0) {
  auto* roads = GameObject::Create("Roads")->AddComponent<kit::RoadNetwork>();
  roads->graph.AddRoad(points, cornerRadius);
  roads->AddVisuals(8);
  return roads;
}

inline float YawOf(const Transform* t) {
  Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * kRadToDeg;
}

class VehicleTest : public testsupport::EngineTest {
 protected:
  VehicleTest() { MakeGround(); }
  ~VehicleTest() override {
    // The touch controls and the input type are engine-wide; keys are fed per engine.
    kit::VehicleController::touchControls() = {};
  }

  // A fresh truck at the origin facing +z; replaces the previous one (Destroy at frame end).
  kit::VehicleController* NewTruck(kit::TruckSpec spec = {}) {
    if (truck) Destroy(truck.get());
    GameObject* go = kit::CreateTruck(spec);
    truck = go;
    return go->GetComponent<kit::VehicleController>();
  }
  kit::VehicleController* vc() const { return truck->GetComponent<kit::VehicleController>(); }
  Rigidbody* rb() const { return truck->GetComponent<Rigidbody>(); }
  GameObject* AddTanker() { return kit::AttachTanker(truck.get()); }

  // Holds the pedals and the wheel directly (what `drive` does) for `seconds`.
  void Hold(float throttle, float steer, double seconds, float brake = 0) {
    kit::DriveInput in;
    in.throttle = throttle;
    in.steer = steer;
    in.brake = brake;
    vc()->SetDirectInput(in);
    Seconds(seconds);
    vc()->ReleaseDirectInput();
  }

  Handle<GameObject> truck;
};

}  // namespace vehicletest
