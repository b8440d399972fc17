/*
 * Fills a bar by elapsed time and starts the real scene load only when the bar is full. LoadLevel
 * raises a flag, Update fills the bar while it is set, and later frames wait for 90% before
 * activating the scene. The image routine runs alongside and delays neither.
 */
#include "game/state/LoadingSimple.h"

#include "engine/prefs/prefs.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<LoadingSimple> LoadingSimple::instance;

void LoadingSimple::Awake() {
  instance = this;
}

void LoadingSimple::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void LoadingSimple::LoadLevel(const std::string& name) {
  sceneName = name;
  // True means that the bar is still filling; Update clears it when the load starts.
  isloaded = true;
  // The very first loading screen of an install shows no banner.
  if (engine::PlayerPrefs::GetInt("CheckFirstTime", 0) == 1) {
    if (RemoteValues* hub = RemoteValues::Instance.get()) hub->Show_LoadingScreen_SquareBanner_Ad();
  } else {
    engine::PlayerPrefs::SetInt("CheckFirstTime", 1);
    engine::PlayerPrefs::Save();
  }
  StartRoutine(ImageSequence());
}

engine::Routine LoadingSimple::ImageSequence() {
  for (auto& image : loadingImages)
    if (image) image->SetActive(false);
  for (auto& image : loadingImages) {
    // Images appear after 0.5 s, 1 s, 1.5 s and so on; an empty handle still uses up its step.
    co_await engine::Wait(kImageStep);
    if (image) image->SetActive(true);
  }
}

void LoadingSimple::Update() {
  if (isloaded) {
    fillValue += engine::Time::deltaTime() * kFillPerSecond;
    if (loadingBar) loadingBar->fillAmount(fillValue);
    if (fillValue >= 1) {
      isloaded = false;
      operation = engine::SceneManager::LoadSceneAsync(sceneName);
      operation->allowSceneActivation(false);
    }
    return;
  }
  if (!operation || operation->isDone()) return;
  // checkloadcom limits the hiding and the activation to one frame, as Update may run again before
  // the load is done.
  if (operation->progress() >= 0.9f && !checkloadcom) {
    if (RemoteValues* hub = RemoteValues::Instance.get()) hub->Hide_All_SquareBanner_Ad();
    operation->allowSceneActivation(true);
    checkloadcom = true;
  }
}

}  // namespace game
