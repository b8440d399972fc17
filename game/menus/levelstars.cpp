/*
 * Start hides the stars and reads the record once, so lev and ParkingModeLevels must be set before
 * it runs; Update then lights the stars up to ea.
 */
#include "game/menus/levelstars.h"

#include <algorithm>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/time.h"

namespace game {

int levelstars::StoredRecord(int lev, bool parking) {
  std::string key = (parking ? "LevelStarParking" : "LevelStar") + std::to_string(lev);
  return std::clamp(engine::PlayerPrefs::GetInt(key, -1), -1, 2);
}

void levelstars::Start() {
  for (auto& star : starFX)
    if (star) star->SetActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
  ea = StoredRecord(lev, ParkingModeLevels);
}

void levelstars::Update() {
  if (isEnd) return;
  currentDelay -= engine::Time::deltaTime();
  if (currentDelay > 0) return;
  // With no record ea is -1, so 0 > -1 ends the run unlit; a record of 1 lights indices 0 and 1.
  if (currentEa < 0 || currentEa > ea) {
    isEnd = true;
    currentEa = 0;
    currentDelay = delay;
    return;
  }
  if (auto& star = starFX[static_cast<size_t>(currentEa)]) star->SetActive(true);
  ++currentEa;
  currentDelay = delay;
}

}  // namespace game
