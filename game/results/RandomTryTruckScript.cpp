/*
 * Runs the truck roll each time the panel is enabled, then starts a trial with the drawn truck.
 * Roll flashes the display entries, walks them in order to the first truck not owned while
 * trimming PlaneList, and hands the remaining count to Draw. The drawn truck becomes the current
 * vehicle, and DriveBtn then sets the trial flag and restarts or moves on through the screen that
 * is active.
 */
#include "game/results/RandomTryTruckScript.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/results/GameOver.h"
#include "game/run/UIManager.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"

namespace game {

// With 8 entries and 2 trimmed, count is 6 and upper is 5, so the draw gives 3 or 4; a count of 4
// or less gives 3.
int RandomTryTruckScript::Draw(int count, int entries) {
  int upper = count - 1;
  int a = upper > 3 ? engine::Random::Range(3, upper) : 3;
  return std::clamp(a, 0, std::max(entries - 1, 0));
}

void RandomTryTruckScript::OnEnable() {
  if (!DataMangr) DataMangr = DataManager::Instance;
  StartRoutine(Roll());
}

engine::Routine RandomTryTruckScript::Roll() {
  PlaneList = PlaneRend;
  if (driveBtn) driveBtn->SetActive(false);
  if (AudioS) AudioS->Play();
  for (int pass = 0; pass < 3; ++pass)
    for (auto& entry : PlaneRend) {
      if (!entry) continue;
      entry->SetActive(true);
      co_await engine::Wait(0.05);
      // The entry is tested again because it may have been destroyed during the wait.
      if (entry) entry->SetActive(false);
    }
  DataManager* dm = DataMangr.get();
  for (size_t i = 0; i < PlaneRend.size(); ++i) {
    if (PlaneRend[i]) PlaneRend[i]->SetActive(true);
    if (dm && !dm->GetVehicleUnlocked(static_cast<int>(i) + 1)) {
      unLockPlane = static_cast<int>(i);
      break;
    }
    if (PlaneRend[i]) PlaneRend[i]->SetActive(false);
    if (i + 1 == PlaneRend.size() && randomButton) randomButton->SetActive(false);
    auto it = std::find(PlaneList.begin(), PlaneList.end(), PlaneRend[i]);
    if (it != PlaneList.end()) PlaneList.erase(it);
  }
  if (AudioS) AudioS->Stop();
  if (!dm) co_return;
  // The vehicle in use is stored first, as the draw below overwrites it.
  engine::PlayerPrefs::SetInt("SavePreviousPlaneValue", dm->CurrentVehicleGetSet());
  engine::PlayerPrefs::Save();
  if (driveBtn) driveBtn->SetActive(true);
  int a = Draw(static_cast<int>(PlaneList.size()), static_cast<int>(PlaneRend.size()));
  dm->CurrentVehicleGetSet(a + 1);
  for (size_t i = 1; i < PlaneRend.size(); ++i)
    if (PlaneRend[i]) PlaneRend[i]->SetActive(false);
  if (a < static_cast<int>(PlaneRend.size()) && PlaneRend[static_cast<size_t>(a)])
    PlaneRend[static_cast<size_t>(a)]->SetActive(true);
  PlayClickSound();
}

void RandomTryTruckScript::DriveBtn() {
  engine::PlayerPrefs::SetInt("isRandomPlaneTry", 1);
  engine::PlayerPrefs::Save();
  if (engine::SceneManager::GetActiveScene()->name() == "Game Over") {
    if (GameOver::instance) GameOver::instance->DriveBtnSceneLoad();
    return;
  }
  // On the gameplay HUD the trial restarts the run with the picked truck.
  if (UIManager::instance) UIManager::instance->TryTruckRestart();
}

}  // namespace game
