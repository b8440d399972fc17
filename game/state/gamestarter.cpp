/*
 * Switches on one of two object lists at start, by a stored flag; the other list is left as it
 * was.
 */
#include "game/state/gamestarter.h"

#include "engine/prefs/prefs.h"

namespace game {

void gamestarter::Start() {
  if (engine::PlayerPrefs::GetInt("FirstTime", 0) != 1) {
    for (auto& o : cutSceneThings)
      if (o) o->SetActive(true);
    // Stored as the cutscene begins, so quitting midway still counts as seen.
    engine::PlayerPrefs::SetInt("FirstTime", 1);
    engine::PlayerPrefs::Save();
  } else {
    for (auto& o : gameThings)
      if (o) o->SetActive(true);
  }
}

}  // namespace game
