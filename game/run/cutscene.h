// A Mission level's cutscene: switched on by the level (the opening) or by a finish (the
// task switches and the closing), it holds the HUD, hides the truck and the HUD objects,
// and plays its script from the table in cutscene_script.h: fades, camera paths, the typing
// description, the drivers, the props. Its last step hands the controls over, switches to
// the next task, starts the refuelling bar, or completes the level.
//
// Every script ends in a hand-over: a Stop shows the refuelling bar (`OnPetrolBar`), whose
// filling either gives the controls back (an opening refuel) or completes the level. The
// Skip button runs what is left of the script at once, leaving out only what is there to be
// watched, so a skipped cutscene ends exactly as a watched one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "game/run/cutscene_script.h"

namespace kit {
class FollowCamera;
}

namespace game {

class CamLerpWithTween;
class FadeInFadeOutManager;
class GamePlayManager;
class UIManager;
class levelscript;

class cutscene : public engine::Component {
 public:
  // The cutscene that started last.
  static engine::Handle<cutscene> instance;

  // ---- scene data ----
  engine::Handle<CamLerpWithTween> camScript;  // on the cutscene's own camera
  engine::Handle<engine::GameObject> secondLerpStartPos;
  engine::Handle<engine::GameObject> secondLerpPoints;
  std::vector<engine::Handle<engine::GameObject>> cutSceneThings;
  bool NoCCTOff = false;  // keep the cutscene's set on when its refuelling is done
  std::string DiscriptionString;
  int cutSceneNum = 1;
  engine::Handle<engine::GameObject> driver, driver1;
  engine::Handle<engine::GameObject> driversecondPos;
  engine::Handle<engine::GameObject> SkipButton;  // shown while the script plays
  engine::Handle<engine::GameObject> PetrolStation;  // where the refuelling spray plays

  // ---- taken when the script starts ----
  engine::Handle<kit::FollowCamera> DriveCamera;
  std::vector<engine::Handle<engine::GameObject>> gameThings;
  engine::Handle<engine::GameObject> Discription;
  engine::Handle<engine::Text> DiscriptionText;
  engine::Handle<FadeInFadeOutManager> fadescript;
  engine::Handle<GamePlayManager> GameManagerScript;
  engine::Handle<UIManager> UiManagerScript;
  engine::Handle<levelscript> levelScriptCurrent;
  int levelNum = 1;

  void DiscriptionPanelOn();
  void ControlesOn();
  void ControlesOn2();
  void AllControlsOn();
  // Ends the cutscene now: what is left of the script happens at once, without its waits
  // and without what is only there to be watched. Harmless when nothing plays.
  void SkipBtnFunc();
  // The opening refuel is done (the refuelling bar asks): the controls come back, or in
  // level 13 the third task begins.
  void AfterPetrolFillingCom();
  void cutscenethingOff();
  void OnPetrolBar();

  // The script is playing (not ended, stopped or skipped).
  bool playing() const { return playing_; }
  // The step the script does next (its index), for the timeline's tests.
  size_t nextStep() const { return next_; }

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Script();
  engine::Routine AfterRefuel();
  void Run(CutsceneOp op);
  void Fade();
  void FinishTo(const engine::Handle<engine::GameObject>& pos, bool pauseHud);
  void PlaceTruck(const engine::Handle<engine::GameObject>& at);
  void SetCheckpoints(int task);
  void SetSkipShown(bool on);
  void End();
  void Trace(const char* step);

  std::span<const CutsceneStep> script_;
  size_t next_ = 0;
  bool playing_ = false;
  bool skipped_ = false;
};

}  // namespace game
