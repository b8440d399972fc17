/*
 * Gives a card vehicle whose stored count has reached five its lock key, saving at once.
 */
#include "game/freemode/CardVehicles.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs/prefs.h"

namespace game {

namespace {
constexpr int kCardsToUnlock = 5;
}

bool RepairCardUnlock(const char* countKey, const char* unlockKey) {
  using engine::PlayerPrefs;
  if (!countKey || !unlockKey || !*unlockKey) return false;
  int count = PlayerPrefs::GetInt(countKey, 0);
  // A count of 4 stops here while 5 or more goes on; an owned vehicle is left alone, so nothing is
  // rewritten.
  if (count < kCardsToUnlock || PlayerPrefs::GetInt(unlockKey, 0) == 1) return false;
  engine::Log::Info(std::string("cards: ") + countKey + " is " + std::to_string(count) + " but " + unlockKey +
                    " stayed locked; unlocking it");
  PlayerPrefs::SetInt(unlockKey, 1);
  PlayerPrefs::Save();
  return true;
}

void RepairCardUnlocks() {
  for (const CardVehicle& v : kCardVehicles)
    RepairCardUnlock(v.countKey, v.unlockKey);
}

}  // namespace game
