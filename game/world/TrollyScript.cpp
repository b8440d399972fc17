/*
 * Couples the trolley to the truck on contact. Every required check comes before the first change,
 * so a contact that fails one leaves the trolley parked and a later one can still couple it.
 * Sound, camera and marker are optional extras.
 */
#include "game/world/TrollyScript.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/run/PlayerScript.h"
#include "game/state/SoundManager.h"
#include "kit/vehicle/FollowCamera.h"

namespace game {

void TrollyScript::OnTriggerEnter(engine::Component* other) {
  engine::GameObject* hitch = other->gameObject();
  if (coupled_ || !hitch->CompareTag("TrollyTrigger") || !cJoint) return;
  engine::Transform* parent = hitch->transform()->parent();
  auto* body = parent ? parent->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
  if (!body) return;
  // The coupling point is where the trolley's tow bar meets the truck.
  cJoint->autoConfigureConnectedAnchor(false);
  // The hitch's local position is already in the frame of its parent, which carries the connected
  // body, so it needs no conversion.
  cJoint->connectedAnchor(hitch->transform()->localPosition());
  cJoint->connectedBody(body);
  // A kinematic body would not be pulled by the joint, so the trolley's own is made dynamic.
  if (auto* own = GetComponent<engine::Rigidbody>()) own->isKinematic(false);
  if (auto* box = hitch->GetComponent<engine::BoxCollider>()) box->enabled(false);
  if (auto sm = SoundManager::instance) sm->PlayJointSound();
  if (PlayerScript* player = PlayerScript::instance.get())
    if (player->MainCamera) player->MainCamera->distance = kCoupledCameraDistance;
  if (parti) parti->SetActive(false);
  coupled_ = true;
}

}  // namespace game
