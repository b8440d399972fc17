/*
 * Waits out the splash time, sets the app-open ad flag by whether this is the install's first
 * launch, and then starts loading the next scene.
 */
#include "game/state/Splash.h"

#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"

namespace game {

engine::Routine Splash::Run() {
  co_await engine::Wait(kSeconds);
  RemoteValues* hub = RemoteValues::Instance.get();
  if (engine::PlayerPrefs::GetInt("CheckFirstTimeOpenApp", 0) == 0) {
    // Saved at once, so the next launch takes the other branch even if this run ends early.
    engine::PlayerPrefs::SetInt("CheckFirstTimeOpenApp", 1);
    engine::PlayerPrefs::Save();
    // No app-open ad on the very first main menu of an install.
    if (DataManager::Instance) DataManager::Instance->AppOpenAddGetSet(0);
    if (hub) hub->LogOpenFirst_FTUX();
  } else if (DataManager::Instance) {
    DataManager::Instance->AppOpenAddGetSet(1);
  }
  if (hub) hub->LogGameStart();
  engine::SceneManager::LoadSceneAsync(kNextScene);
}

}  // namespace game
