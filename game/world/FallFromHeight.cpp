/*
 * Animates the fall by hand: Update advances speed and drop, and Place turns them into each
 * child's local height and angles. Start must record the resting heights first, as Place measures
 * from them. Once `landed_` is set, Update does nothing more.
 */
#include "game/world/FallFromHeight.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/physics/collider.h"
#include "engine/time.h"

namespace game {

void FallFromHeight::Start() {
  for (engine::Transform* child : transform()->children())
    baseY_.push_back(child->localPosition().y);
  for (auto& c : landColliders)
    if (c) c->enabled(false);
  Place();
}

void FallFromHeight::Update() {
  if (landed_) return;
  float dt = engine::Time::deltaTime();
  speed_ += gravity * dt;
  // The clamp stops a long frame from carrying the children below their resting height.
  drop_ = std::min(height, drop_ + speed_ * dt);
  turned_ += spin * dt;
  if (drop_ >= height) {
    landed_ = true;
    // Zeroed before the last Place, so the children come to rest without tilt.
    turned_ = 0;
    for (auto& c : landColliders)
      if (c) c->enabled(true);
    if (shake) engine::Handheld::Vibrate();
  }
  Place();
}

void FallFromHeight::Place() {
  const auto& children = transform()->children();
  for (size_t i = 0; i < children.size() && i < baseY_.size(); ++i) {
    engine::Transform* child = children[i];
    engine::Vector3 p = child->localPosition();
    // With `height` 12 and a drop of 5, a child sits 7 above its resting height.
    child->localPosition({p.x, baseY_[i] + height - drop_, p.z});
    child->localEulerAngles({turned_, 0, turned_ * 0.5f});
  }
}

}  // namespace game
