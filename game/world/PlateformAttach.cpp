#include "game/world/PlateformAttach.h"

#include "game/run/GamePlayManager.h"

namespace game {

void PlateformAttach::Start() {
  target = nullptr;
  Invoke("TakeTruck", 1, [this] {
    if (GamePlayManager* gm = GamePlayManager::instance.get()) playercar = gm->playerPrefab.get();
  });
}

void PlateformAttach::OnTriggerStay(engine::Component* other) {
  if (!other->gameObject()->CompareTag("PlayerBody") || !playercar) return;
  target = playercar;
  // Both stand in the world's frame, so the deck's place is the difference of positions.
  offset = playercar->transform()->position() - transform()->position();
}

void PlateformAttach::OnTriggerExit(engine::Component* other) {
  if (other->gameObject()->CompareTag("PlayerBody")) target = nullptr;
}

void PlateformAttach::FixedUpdate() {
  if (!target) return;
  target->transform()->position(transform()->position() + offset);
}

}  // namespace game
