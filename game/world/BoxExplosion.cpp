/*
 * Splits the burst in two: OnEnable spawns the blast and arms `pending_`, and the next FixedUpdate
 * disarms it and pushes once.
 */
#include "game/world/BoxExplosion.h"

#include "engine/physics/rigidbody.h"

namespace game {

namespace {
void Push(engine::Transform* t, engine::Vector3 at) {
  for (engine::Transform* child : t->children()) {
    // An inactive child is skipped together with everything below it.
    if (!child->gameObject()->activeSelf()) continue;
    if (auto* body = child->gameObject()->GetComponent<engine::Rigidbody>()) {
      // A kinematic body ignores forces, so this must precede the push.
      body->isKinematic(false);
      body->AddExplosionForce(BoxExplosion::kForce, at, BoxExplosion::kRadius,
                              BoxExplosion::kUpwardsModifier);
    }
    Push(child, at);
  }
}
}  // namespace

void BoxExplosion::OnEnable() {
  // Armed before the prefab check, so the boxes fly even with no blast to show.
  pending_ = true;
  if (!ParticlePrafab) return;
  engine::GameObject* fx = engine::Instantiate(ParticlePrafab);
  fx->transform()->position(transform()->position() + kBlastOffset);
  fx->transform()->rotation(transform()->rotation());
  blast = fx;
}

void BoxExplosion::FixedUpdate() {
  if (!pending_) return;
  pending_ = false;
  Push(transform(), transform()->position());
}

}  // namespace game
