/*
 * Keeps one recovery pose for the whole run, replaced whenever a "player" collider enters a
 * checkpoint.
 */
#include "game/run/TrackCheckPoints.h"

#include "engine/physics/collider.h"

namespace game {

engine::Handle<engine::GameObject> TrackCheckPoints::lastCheckPointPosRotation;

void TrackCheckPoints::Awake() {
  if (!mainCheckPoint) mainCheckPoint = gameObject();
}

void TrackCheckPoints::OnTriggerEnter(engine::Component* other) {
  if (!other->CompareTag("player")) return;
  // This collider goes off itself, because mainCheckPoint may be set to a different object.
  if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled(false);
  lastCheckPointPosRotation = vehiclePosition ? vehiclePosition : mainCheckPoint;
  if (mainCheckPoint) mainCheckPoint->SetActive(false);
}

}  // namespace game
