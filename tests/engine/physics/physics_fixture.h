// Objects with colliders and a recorder of every contact hook, on a fresh engine per test.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace physicstest {

using namespace engine;

// Notes each hook as "<hook> <other collider's object>".
struct Contacts : Component {
  std::vector<std::string> events;
  std::vector<Collision> hits;
  std::function<void(Component*)> onEnter;
  std::function<void(const Collision&)> onHit;

  void OnTriggerEnter(Component* other) override {
    events.push_back("enter " + other->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Component* other) override { events.push_back("stay " + other->name()); }
  void OnTriggerExit(Component* other) override { events.push_back("exit " + other->name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit " + c.collider->name());
    hits.push_back(c);
    if (onHit) onHit(c);
  }

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  // The events without the stays, which come once per step.
  std::vector<std::string> Crossings() const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.rfind("stay ", 0) != 0) out.push_back(e);
    return out;
  }
};

class PhysicsTest : public testsupport::EngineTest {
 protected:
  // An object with a box collider and a recorder; yaw in degrees.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
                  float yaw = 0, Transform* parent = nullptr) {
    GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
    go->transform()->localPosition(position);
    go->transform()->localRotation(Quaternion::Euler(0, yaw, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->size(size);
    box->isTrigger(trigger);
    go->AddComponent<Contacts>();
    return go;
  }
  static Rigidbody* Body(GameObject* go, bool kinematic = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic(kinematic);
    return rb;
  }
  static Contacts* Log(GameObject* go) { return go->GetComponent<Contacts>(); }
  // Exactly `n` physics steps, one per frame.
  void Steps(int n) { Frames(n, 0.02); }
};

}  // namespace physicstest
