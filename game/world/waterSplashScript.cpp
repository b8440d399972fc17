/*
 * On touching water the body is frozen, a splash is spawned at the first contact point and turned
 * to the surface by UpTo, and the water object is destroyed. Without a prefab or a contact point
 * only the splash is left out.
 */
#include "game/world/waterSplashScript.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {
// The turn that takes straight up onto `normal` (unit).
engine::Quaternion UpTo(engine::Vector3 normal) {
  engine::Vector3 axis = engine::Vector3::Cross(engine::Vector3::up(), normal);
  // Rounding can push the dot product just past 1, where acos returns NaN.
  float dot = std::clamp(engine::Vector3::Dot(engine::Vector3::up(), normal), -1.0f, 1.0f);
  // Parallel vectors give no usable axis: up needs no turn, and down takes a half turn about x.
  if (axis.magnitude() < 1e-6f)
    return dot > 0 ? engine::Quaternion::identity() : engine::Quaternion::Euler(180, 0, 0);
  // A normal of (1, 0, 0) gives the axis (0, 0, -1) and 90 degrees, which carries up onto it.
  return engine::Quaternion::AngleAxis(std::acos(dot) * engine::kRadToDeg, axis.normalized());
}
}  // namespace

void waterSplashScript::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("water")) return;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic(true);
  if (waterSplash && collision.contactCount > 0) {
    const engine::ContactPoint& contact = collision.GetContact(0);
    engine::GameObject* fx = engine::Instantiate(waterSplash);
    fx->transform()->position(contact.point);
    fx->transform()->rotation(UpTo(contact.normal));
    splash = fx;
  }
  engine::Destroy(collision.gameObject);
}

}  // namespace game
