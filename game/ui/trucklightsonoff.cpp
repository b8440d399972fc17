/*
 * Start schedules OnOff, which hides the object while `velk` is false, shows it while true, and
 * flips the flag.
 */
#include "game/ui/trucklightsonoff.h"

namespace game {

void trucklightsonoff::Start() {
  InvokeRepeating("OnOff", 0, kPeriod, [this] { OnOff(); });
}

void trucklightsonoff::OnOff() {
  if (!velk) {
    velk = true;
    gameObject()->SetActive(false);
  } else {
    gameObject()->SetActive(true);
    velk = false;
  }
}

}  // namespace game
