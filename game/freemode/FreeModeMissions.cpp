/*
 * Starts a free-mode mission by storing what the reloaded gameplay scene is to play, fading the
 * screen and loading after a short delay. The stored values are written before the delay, and the
 * ads, loading panel and scene load all wait in one closure that runs at its end.
 */
#include "game/freemode/FreeModeMissions.h"

#include "engine/scene.h"
#include "game/ads/RemoteValues.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/UIManager.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"

namespace game {

namespace {
// Icon entries by level, the zone panel's rule; anything else shows the airport's.
struct IconRow {
  int level;
  int icon;
};
constexpr IconRow kIconRows[] = {{14, 2}, {13, 1}, {8, 0}, {6, 3}};
constexpr int kOtherLevelsIcon = 4;

constexpr float kFadeSeconds = 0.5f;
constexpr float kLoadDelay = 0.4f;
}  // namespace

int FreeModeIconOfLevel(int level) {
  // Level 13 gives icon 1; level 19 has no row and falls through to icon 4.
  for (const IconRow& r : kIconRows)
    if (r.level == level) return r.icon;
  return kOtherLevelsIcon;
}

bool StartFreeModeMission(engine::Component* owner, int level, int listIndex,
                          const std::string& placementName, engine::Handle<engine::GameObject> loadingPanel) {
  UIManager* ui = UIManager::instance.get();
  // The run is left from here: nothing else is decided in it and a second tap is refused.
  if (ui && !ui->LeaveRun()) return false;
  if (DataManager* dm = DataManager::Instance.get()) {
    dm->CurrentLevelGetSet(level);
    dm->ModeGetSet(0);
    dm->FreeModetoMissionGetSet(1);
    if (listIndex >= 0 && static_cast<size_t>(listIndex) < kFreeModeMissionCount)
      dm->FreeModeMissionNoGetSet(listIndex);
  }
  if (FadeInFadeOutManager* fader = FadeInFadeOutManager::instance.get()) fader->FadeIn(kFadeSeconds);
  // Captures by value because it normally runs after this function has returned and its reference
  // parameter may be gone.
  auto load = [loadingPanel, placementName] {
    if (RemoteValues* hub = RemoteValues::Instance.get()) {
      hub->Stop_FreeMode_RandomAdBreak();
      hub->DirectControlled_Interstitial_Ad(placementName);
    }
    if (loadingPanel) loadingPanel->SetActive(true);
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    std::string scene = active ? active->name() : "Game Play";
    if (LoadingSimple::instance)
      LoadingSimple::instance->LoadLevel(scene);
    else
      engine::SceneManager::LoadScene(scene);
  };
  // The delay needs a component to run on; without an owner the load happens at once.
  if (owner)
    owner->Invoke("SceneLoadDelayforRandomMission", kLoadDelay, load);
  else
    load();
  return true;
}

}  // namespace game
