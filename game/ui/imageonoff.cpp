/*
 * Toggles its own object from a repeating call; `velk` true means the next call shows it.
 */
#include "game/ui/imageonoff.h"

namespace game {

void imageonoff::Start() {
  InvokeRepeating("Blink", 0, kPeriod, [this] {
    if (!velk) {
      velk = true;
      gameObject()->SetActive(false);
    } else {
      gameObject()->SetActive(true);
      velk = false;
    }
  });
}

}  // namespace game
