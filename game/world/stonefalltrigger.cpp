/*
 * Picks a prefab on the truck's arrival, spawns it unrotated at the marker and switches the
 * trigger off. A missing piece makes it return early, leaving the trigger armed.
 */
#include "game/world/stonefalltrigger.h"

#include "engine/random.h"

namespace game {

int stonefalltrigger::ChooseStone(int count) {
  // The upper bound is exclusive: for 4 stones, Range(0, 3) gives 0, 1 or 2.
  return count > 1 ? engine::Random::Range(0, count - 1) : 0;
}

void stonefalltrigger::OnTriggerEnter(engine::Component* other) {
  if (!other->gameObject()->CompareTag("Player") || stonePrefab.empty() || !stoneInstPos) return;
  const engine::PrefabFactory& prefab =
      stonePrefab[static_cast<size_t>(ChooseStone(static_cast<int>(stonePrefab.size())))];
  if (!prefab) return;
  engine::GameObject* stone = engine::Instantiate(prefab);
  stone->transform()->position(stoneInstPos->transform()->position());
  stone->transform()->rotation(engine::Quaternion::identity());
  dropped = stone;
  gameObject()->SetActive(false);
}

}  // namespace game
