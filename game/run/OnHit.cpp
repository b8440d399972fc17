/*
 * Recolours a struck obstacle: Paint recurses through the object's whole child tree, so nested
 * shapes take the after-hit colour too.
 */
#include "game/run/OnHit.h"

#include "engine/render/visual.h"

namespace game {

namespace {
void Paint(engine::GameObject* go, engine::Color c) {
  for (auto* v : go->GetComponents<engine::Visual>()) v->color = c;
  for (engine::Transform* child : go->transform()->children()) Paint(child->gameObject(), c);
}
}  // namespace

void OnHit::Hit() { Paint(gameObject(), AfterHitMaterial); }

}  // namespace game
