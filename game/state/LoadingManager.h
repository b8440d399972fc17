// The tips loader: a loading window with a random tip, a bar that follows the load, and a
// continue button that activates the new scene when the player is ready.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class LoadingManager : public engine::Component {
 public:
  static engine::Handle<LoadingManager> instance;

  engine::Handle<engine::Slider> loadingBar;
  // The continue button; its first child is a button with the label and the pulse.
  engine::Handle<engine::Button> LoadButton;
  engine::Handle<engine::GameObject> LoadingWindow;
  std::vector<std::string> TipStrings;
  engine::Handle<engine::Text> TipText;
  std::string unloadSceneName, loadingSceneName;
  std::shared_ptr<engine::AsyncOperation> operation;

  void LoadLevel(const std::string& LoadSceneName, const std::string& UnloadSceneName);
  // The continue button.
  void SwitchScene();
  void CancelOperation();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Button* ChildButton() const;
};

}  // namespace game
