/*
 * Hides before it shows, so an object in both lists ends up on, then switches its own object off.
 */
#include "game/world/SwitchOnTrigger.h"

namespace game {

void SwitchOnTrigger::OnTriggerEnter(engine::Component* other) {
  if (!other->gameObject()->CompareTag("Player")) return;
  for (auto& h : hide)
    if (h) h->SetActive(false);
  for (auto& t : targets)
    if (t) t->SetActive(true);
  gameObject()->SetActive(false);
}

}  // namespace game
