// One physics step of a busy run: the truck (body, sensor and body collider) pulling two
// hinged tankers in a circle, 30 kinematic traffic cars driven by MovePosition, and 200
// static colliders (buildings and walls, with checkpoints, coins and turn triggers among them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

GameObject* Boxed(const char* name, Vector3 at, Vector3 size, bool trigger = false,
                  Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->localPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->size(size);
  box->isTrigger(trigger);
  return go;
}

struct Scene {
  Rigidbody* truck = nullptr;
  std::vector<Rigidbody*> cars;
  std::vector<float> carSpeed;

  void Build() {
    GameObject* truckObject = Boxed("Truck", {0, 0, -40}, {2.5f, 1, 6});
    Boxed("GroundSensor", {0, 0, 0}, {1, 1, 1}, true, truckObject->transform());
    Boxed("PlayerBody", {0, 0, 0.5f}, {2.4f, 1, 5}, false, truckObject->transform());
    truck = truckObject->AddComponent<Rigidbody>();
    truck->mass(9000);
    truck->drag(0.1f);
    Rigidbody* ahead = truck;
    for (int i = 0; i < 2; ++i) {
      GameObject* tanker = Boxed("Tanker", {0, 0, -47.5f - 9.0f * static_cast<float>(i)}, {2.5f, 1, 8});
      auto* rb = tanker->AddComponent<Rigidbody>();
      rb->mass(7000);
      rb->drag(0.05f);
      auto* hinge = tanker->AddComponent<HingeJoint>();
      hinge->anchor({0, 0, 4.25f});
      hinge->connectedBody(ahead);
      ahead = rb;
    }
    for (int i = 0; i < 30; ++i) {
      float lane = -150.0f + 10.0f * static_cast<float>(i);
      GameObject* car = Boxed("TrafficCar", {-150.0f + 7.0f * static_cast<float>(i), 0, lane}, {2, 1, 4.5f});
      auto* rb = car->AddComponent<Rigidbody>();
      rb->isKinematic(true);
      cars.push_back(rb);
      carSpeed.push_back(8.0f + static_cast<float>(i % 5));
    }
    // 170 buildings and walls, 30 triggers.
    for (int i = 0; i < 200; ++i) {
      float x = -200.0f + 29.0f * static_cast<float>(i % 14);
      float z = -200.0f + 29.0f * static_cast<float>(i / 14);
      bool trigger = i % 7 == 3;
      Boxed(trigger ? "CheckPoint" : "Building", {x, 0, z}, trigger ? Vector3{8, 1, 2} : Vector3{12, 1, 12},
            trigger);
    }
  }

  // What FixedUpdate would do: throttle and steering on the truck, a target pose per car.
  void Drive() {
    truck->AddRelativeForce({0, 0, 60000});
    truck->AddTorque(40000);
    for (size_t i = 0; i < cars.size(); ++i) {
      Vector3 p = cars[i]->position();
      p.x += carSpeed[i] * 0.02f;
      if (p.x > 200) p.x = -200;  // round the block again (a teleport)
      cars[i]->MovePosition(p);
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Scene scene;
  scene.Build();
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  engine.Frame(0.02);
  // Get the convoy going so the contacts, hinges and triggers are in play.
  for (int i = 0; i < 100; ++i) {
    scene.Drive();
    world.OnFixedStep(0.02f);
  }
  // Time per iteration is the cost of one step.
  for (auto _ : state) {
    scene.Drive();
    world.OnFixedStep(0.02f);
  }
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  int touching = 0;
  for (b2Contact* c = world.world().GetContactList(); c; c = c->GetNext())
    touching += c->IsTouching() ? 1 : 0;
  state.counters["touching"] = touching;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
