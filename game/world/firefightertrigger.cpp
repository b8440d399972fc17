/*
 * Passes a tagged contact on to the animator found through the object's parents and remembers it.
 * Awake publishes the component in `instance`, the latest to wake replacing an earlier one.
 */
#include "game/world/firefightertrigger.h"

#include "engine/animation/animator.h"

namespace game {

engine::Handle<firefightertrigger> firefightertrigger::instance;

void firefightertrigger::Awake() {
  instance = this;
}

void firefightertrigger::OnTriggerEnter(engine::Component* other) {
  engine::GameObject* go = other->gameObject();
  if (!go->CompareTag("FireFighter")) return;
  auto* animator = go->GetComponentInParent<engine::Animator>();
  if (!animator) return;
  anim = animator;
  animator->SetTrigger("nextanim");
}

}  // namespace game
