// The loading screen: a bar that fills for about 2.86 s of game time while a row of
// images shows one by one, then the held-back load of the next scene, activated at 90%.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"

namespace game {

class LoadingSimple : public engine::Component {
 public:
  static engine::Handle<LoadingSimple> instance;

  std::vector<engine::Handle<engine::GameObject>> loadingImages;
  engine::Handle<engine::Image> loadingBar;
  bool isloaded = false;
  std::string sceneName;
  float fillValue = 0;
  bool checkloadcom = false;
  std::shared_ptr<engine::AsyncOperation> operation;

  static constexpr float kFillPerSecond = 0.35f;
  static constexpr double kImageStep = 0.5;

  // The caller shows the loading panel that holds this object first.
  void LoadLevel(const std::string& name);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Routine ImageSequence();
};

}  // namespace game
