// The level object: its tanker set-up, task data, cutscene objects and checkpoint lists,
// and the completion step the HUD turns into the outcome.
#pragma once

#include <functional>
#include <vector>

#include "engine/object.h"

namespace game {

class GamePlayManager;
class UIManager;

class levelscript : public engine::Component {
 public:
  static engine::Handle<levelscript> instance;

  // ---- scene data ----
  bool isJustTruck = false;
  bool isDoubleTanker = false;
  engine::Handle<engine::GameObject> LineRenderFinalPos;
  engine::Handle<engine::GameObject> StartPos2, FinalPos2, StartPos3, FinalPos3;
  bool IsCutScene = false, IsAnotherCutScene = false, IsAnotherCutScene2 = false, IsFinalCutScene = false;
  engine::Handle<engine::GameObject> CutScene, AnotherCutScene, AnotherCutScene2, FinalCutScene;
  std::vector<engine::Handle<engine::GameObject>> ExtraForTask1, ExtraForTask2, ExtraForTask3;
  bool isPetrolFirstCutscene = false;
  std::vector<engine::Handle<engine::GameObject>> extrathings;
  std::vector<engine::Handle<engine::GameObject>> LevelsCheckPoints, Task2CheckPoints, Task3CheckPoints;
  // What an opening refuel hands back to its cutscene when the bar is full (the cutscene
  // sets it; without one the controls simply stay with the player).
  std::function<void()> OpeningRefuelDone;
  // Switches the running cutscene's own objects off (the cutscene sets it).
  std::function<void()> CutsceneThingsOff;

  // ---- set at start ----
  engine::Handle<engine::GameObject> finishPointObject;
  engine::Handle<GamePlayManager> gamemanger;
  engine::Handle<UIManager> UiManager;

  void ExtraThingOn();
  void ExtraThingOff();
  void AnotherCutSceneFun();
  void AnotherCutScene2Fun();
  void FinalCutSceneFun();
  // The finish's success effect comes loose from the finish and plays, with the success sound.
  void ParticlesOn();
  // The level is done: the completed text, the decision, and 3 s later GotoGameover.
  // Ignored once a failure is pending, and a second call does nothing.
  void GameCompleteFun();
  void GotoGameover();
  void AfterPetrolBarComplete();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool completing_ = false;
};

}  // namespace game
