/*
 * Reads the stored setting once at start; 0 hides the object, any other value leaves it alone.
 */
#include "game/world/DayNightLight.h"

#include "engine/prefs/prefs.h"
#include "game/state/StoredKeys.h"

namespace game {

void DayNightLight::Start() {
  if (engine::PlayerPrefs::GetInt(keys::DayNight.key, keys::DayNight.missingInt) == 0)
    gameObject()->SetActive(false);
}

}  // namespace game
