/*
 * Loads a scene in the background and leaves the moment of the switch to the player. LoadLevel
 * creates the operation, Update polls it and enables the button at 90%, and SwitchScene permits
 * the activation. All three work on the same operation, so LoadLevel has to come first.
 */
#include "game/state/LoadingManager.h"

#include <algorithm>

#include "engine/random.h"
#include "game/state/SoundManager.h"
#include "game/ui/BubbleFast.h"

namespace game {

engine::Handle<LoadingManager> LoadingManager::instance;

void LoadingManager::Awake() {
  instance = this;
}

void LoadingManager::OnDestroy() {
  // Only the registered loader clears the handle, so an older one destroyed late can't erase its
  // successor.
  if (instance.get() == this) instance = nullptr;
}

engine::Button* LoadingManager::ChildButton() const {
  if (!LoadButton || LoadButton->transform()->childCount() == 0) return nullptr;
  return LoadButton->transform()->GetChild(0)->gameObject()->GetComponent<engine::Button>();
}

void LoadingManager::LoadLevel(const std::string& LoadSceneName, const std::string& UnloadSceneName) {
  operation = engine::SceneManager::LoadSceneAsync(LoadSceneName);
  // Without this the new scene could take over before the player presses continue.
  operation->allowSceneActivation(false);
  loadingSceneName = LoadSceneName;
  unloadSceneName = UnloadSceneName;
  if (LoadingWindow) LoadingWindow->SetActive(true);
  if (TipText && !TipStrings.empty())
    TipText->text(
        TipStrings[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(TipStrings.size())))]);
}

void LoadingManager::Update() {
  if (!operation || operation->isDone()) return;
  // Stretches 0 to 0.9 over the whole bar: 0.45 shows as 0.5, and the clamp holds anything above
  // 0.9 at 1.
  if (loadingBar) loadingBar->value(std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f));
  // The second test keeps later frames from enabling the button and its pulse again after
  // SwitchScene has released the load.
  if (operation->progress() >= 0.9f && !operation->allowSceneActivation()) {
    if (LoadButton) LoadButton->interactable(true);
    if (engine::Button* child = ChildButton()) {
      if (auto* pulse = child->GetComponent<BubbleFast>()) pulse->enabled(true);
      child->interactable(true);
    }
  }
}

void LoadingManager::SwitchScene() {
  PlayClickSound();
  if (engine::Button* child = ChildButton()) {
    if (auto* label = child->GetComponentInChildren<engine::Text>(true)) label->text("Loading");
    if (auto* pulse = child->GetComponent<BubbleFast>()) pulse->enabled(false);
    child->interactable(false);
  }
  if (operation) operation->allowSceneActivation(true);
}

void LoadingManager::CancelOperation() {
  engine::SceneManager::UnloadSceneAsync(loadingSceneName);
  engine::SceneManager::LoadScene(unloadSceneName);
}

}  // namespace game
