/*
 * Puts the finish marker onto the level's FPos object shortly after the start, if the mode and
 * level ask for it.
 */
#include "game/run/finishpoint.h"

#include "game/run/GamePlayManager.h"

namespace game {

bool finishpoint::MovesToFPos(GameMode mode, int level) {
  switch (mode) {
    case GameMode::Parking: return true;
    case GameMode::Mission: return level != 6 && level != 11;
    case GameMode::Free: return false;
  }
  return false;
}

void finishpoint::Start() {
  RunChoices c = GamePlayManager::instance ? GamePlayManager::instance->choices : ReadRunChoices(false);
  levelNum = c.level;
  CurrentMode = c.mode;
  if (CurrentMode == GameMode::Free) return;
  // Free mode has already returned, so it never looks for FPos; Mission levels 6 and 11 find it
  // but do not move.
  Invoke("FindFPos", 0.5f, [this] {
    pos = engine::GameObject::FindWithTag("FPos");
    if (MovesToFPos(CurrentMode, levelNum)) SetPosition();
  });
}

void finishpoint::SetPosition() {
  if (!pos) pos = engine::GameObject::FindWithTag("FPos");
  // Without an FPos the marker keeps its place.
  if (!pos) return;
  transform()->position(pos->transform()->position());
  transform()->rotation(pos->transform()->rotation());
}

}  // namespace game
