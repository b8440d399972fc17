#include "game/world/glassbroke.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "game/state/SoundManager.h"

namespace game {

void glassbroke::Start() {
  engine::Vector3 centre = transform()->position();
  for (auto& part : glassParts) {
    if (!part) continue;
    for (auto* collider : part->GetComponents<engine::Collider>())
      collider->enabled(true);
    auto* body = part->GetComponent<engine::Rigidbody>();
    if (!body) continue;
    body->isKinematic(false);
    // Nothing pulls the pieces down in a flat world: they spring apart instead, and their
    // own fall shows the drop.
    engine::Vector3 out = part->transform()->position() - centre;
    out.y = 0;
    float m = out.magnitude();
    out = m > 1e-3f ? out * (1 / m) : engine::Vector3{1, 0, 0};
    body->velocity(out * (scatter * engine::Random::Range(0.6f, 1.2f)));
    body->angularVelocity(engine::Random::Range(-180.0f, 180.0f));
  }
  if (auto sm = SoundManager::instance) sm->PlayGlassBrakeSound();
}

}  // namespace game
