/*
 * Keeps one world card's collected flag in the preferences: a card already collected hides itself
 * at start, and a touch stores the flag before hiding the card.
 */
#include "game/freemode/CardScriptOfWorldCard.h"

#include "engine/prefs/prefs.h"

namespace game {

bool CardScriptOfWorldCard::collected() const {
  return engine::PlayerPrefs::GetInt(currentCardPrefString, 0) == 1;
}

void CardScriptOfWorldCard::Start() {
  if (collected()) gameObject()->SetActive(false);
}

bool CardScriptOfWorldCard::SetCollected() {
  bool first = !collected();
  if (first) {
    engine::PlayerPrefs::SetInt(currentCardPrefString, 1);
    engine::PlayerPrefs::Save();
  }
  gameObject()->SetActive(false);
  return first;
}

}  // namespace game
