// A Parking level's short cutscene: number 1 opens the level and hands the controls over;
// number 2 closes it at the bay and completes the level.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace kit {
class FollowCamera;
}

namespace game {

class FadeInFadeOutManager;
class GamePlayManager;
class UIManager;
class levelscript;

class cutsceneparking : public engine::Component {
 public:
  static engine::Handle<cutsceneparking> instance;

  // ---- scene data ----
  engine::Handle<engine::GameObject> camScript;  // the camera path of the shot, when it has one
  int cutSceneNum = 1;

  // ---- taken when the script starts ----
  engine::Handle<kit::FollowCamera> DriveCamera;
  std::vector<engine::Handle<engine::GameObject>> gameThings;
  int levelNum = 1;
  engine::Handle<FadeInFadeOutManager> fadescript;
  engine::Handle<GamePlayManager> GameManagerScript;
  engine::Handle<UIManager> UiManagerScript;
  engine::Handle<levelscript> levelScriptCurrent;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Script();
  void Fade();
};

}  // namespace game
