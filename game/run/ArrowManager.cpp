/*
 * Keeps two guidance arrows above the objects they follow and turns them towards their targets.
 * Both move first and turn second, so Face measures the direction from the position just set.
 */
#include "game/run/ArrowManager.h"

#include <cmath>

namespace game {

engine::Handle<ArrowManager> ArrowManager::instance;
engine::Handle<ArrowFollowTarget> ArrowFollowTarget::Instance;

namespace {
// Turns `arrow` about the vertical to face `target` (the arrow lies level).
void Face(engine::Transform* arrow, engine::Vector3 target) {
  engine::Vector3 d = target - arrow->position();
  // A target almost straight above or below gives no usable heading, so the arrow keeps its last
  // rotation.
  if (std::fabs(d.x) + std::fabs(d.z) < 1e-4f) return;
  // Yaw is measured from +Z towards +X: an offset of (1, 0, 0) gives 90 degrees.
  float yaw = std::atan2(d.x, d.z) * engine::kRadToDeg;
  arrow->rotation(engine::Quaternion::Euler(0, yaw, 0));
}
}  // namespace

void ArrowManager::Awake() {
  instance = this;
  if (!waypointArrow) waypointArrow = gameObject();
}

void ArrowManager::OnDestroy() {
  // Cleared only if still this one, so a late destroy cannot wipe a newer arrow's registration.
  if (instance.get() == this) instance = nullptr;
}

void ArrowManager::hideArrow() {
  if (waypointArrow) waypointArrow->SetActive(false);
}

void ArrowManager::showArrow() {
  if (waypointArrow) waypointArrow->SetActive(true);
}

void ArrowManager::Update() {
  engine::Transform* arrow = waypointArrow ? waypointArrow->transform() : transform();
  if (PositionToFollow) arrow->position(PositionToFollow->transform()->position() + engine::Vector3{0, 4, 0});
  if (currentTarget) Face(arrow, currentTarget->transform()->position());
}

void ArrowFollowTarget::Awake() { Instance = this; }

void ArrowFollowTarget::Start() {
  if (!PositionToFollow) PositionToFollow = engine::GameObject::FindWithTag("Player");
}

void ArrowFollowTarget::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ArrowFollowTarget::Update() {
  if (PositionToFollow) transform()->position(PositionToFollow->transform()->position() + engine::Vector3{0, 1.5f, 0});
  if (Target) Face(transform(), Target->transform()->position());
}

}  // namespace game
