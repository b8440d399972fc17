/*
 * A contact sets `runcheck`, and Update then moves the animal each frame until arrival clears it.
 * Losing the animal or the end point midway also ends the run, while the animator is optional.
 */
#include "game/world/animalruntrigger.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/time.h"

namespace game {

void animalruntrigger::OnTriggerEnter(engine::Component* other) {
  if (!other->gameObject()->CompareTag("Player") || !animal || !EndPoint) return;
  if (animalAnimator) animalAnimator->Play("Run Fast");
  // With the box off, later contacts cannot restart the run.
  if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled(false);
  runcheck = true;
}

void animalruntrigger::Update() {
  if (!runcheck) return;
  if (!animal || !EndPoint) {
    runcheck = false;
    return;
  }
  engine::Transform* a = animal->transform();
  engine::Vector3 to = EndPoint->transform()->position();
  engine::Vector3 heading = to - a->position();
  float left = heading.magnitude(), reach = speed * engine::Time::deltaTime();
  // A target within reach is taken exactly, which prevents overshoot and a division by zero. At 8
  // m/s and 0.05 s the reach is 0.4 m, so 10 m away the step covers 4% of the heading.
  engine::Vector3 step = left <= reach || left < 1e-6f ? to : a->position() + heading * (reach / left);
  // Flattened only after the step is worked out: the animal follows slopes but faces level.
  heading.y = 0;
  if (heading.sqrMagnitude() > 1e-6f) a->rotation(engine::Quaternion::LookRotation(heading));
  a->position(step);
  if (engine::Vector3::Distance(step, to) <= kArrivedWithin) {
    if (animalAnimator) animalAnimator->Play("Idle");
    runcheck = false;
  }
}

}  // namespace game
