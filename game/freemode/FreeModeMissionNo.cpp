/*
 * Passes the zone's start button on to the shared mission start, with -1 so no list entry is
 * stored.
 */
#include "game/freemode/FreeModeMissionNo.h"

#include "game/freemode/FreeModeMissions.h"
#include "game/run/UIManager.h"

namespace game {

void FreeModeMissionNo::StartBtnFunction() {
  UIManager* ui = UIManager::instance.get();
  StartFreeModeMission(this, MissionNumber, -1, "FreeMode_Pick_Mission", ui ? ui->loadingSimp : nullptr);
}

}  // namespace game
