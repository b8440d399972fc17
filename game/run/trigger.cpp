/*
 * Sorts what the sensor touches by tag: coins and checkpoints are simply removed, while Ground
 * ends the run. BeginFailure guards that last branch, so a refusal leaves the truck, the sound and
 * the HUD as they were.
 */
#include "game/run/trigger.h"

#include "game/run/PlayerScript.h"
#include "game/run/UIManager.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
engine::GameObject* Spawn(const engine::PrefabFactory& factory, engine::Transform* at) {
  if (!factory) return nullptr;
  engine::GameObject* go = engine::Instantiate(factory);
  go->transform()->position(at->position());
  go->transform()->rotation(at->rotation());
  return go;
}
}  // namespace

void trigger::OnTriggerEnter(engine::Component* other) {
  engine::GameObject* hit = other->gameObject();
  if (hit->CompareTag("Coin")) {
    if (auto sm = SoundManager::instance) sm->PlayStarsSound();
    Spawn(coinParticle, hit->transform());
    engine::Destroy(hit);
  } else if (hit->CompareTag("Ground")) {
    UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->BeginFailure()) return;
    // The wreck takes the truck's place.
    PlayerScript* player = gameObject()->GetComponentInParent<PlayerScript>();
    // Without a PlayerScript above it, the sensor's own object stands in for the truck.
    engine::Transform* truck = player ? player->transform() : transform();
    Spawn(vehicleRagdollPrefab, truck);
    // Entry 1 is the failure text; levelscript shows entry 0 for completion.
    if (ui->comFailTextImage.size() > 1 && ui->comFailTextImage[1]) ui->comFailTextImage[1]->SetActive(true);
    if (auto sm = SoundManager::instance) sm->PlayFail();
    ui->deadDely = true;
    ui->controlsOff();
    // Last, because the sensor hangs under the truck and goes inactive with it.
    truck->gameObject()->SetActive(false);
  } else if (hit->CompareTag("CheckPoint")) {
    engine::Destroy(hit);
  }
}

}  // namespace game
