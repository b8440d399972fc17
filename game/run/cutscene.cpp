/*
 * Runs one cutscene as a coroutine: it takes its references from the managers, holds the HUD,
 * hides the truck, then walks the step list found for its level and number, waiting on the timed
 * steps and passing the others to Run. The index next_ is shared by the coroutine and the Skip
 * button, so a skip carries on exactly where the playback stands. A script that ends in Stop
 * leaves the object active, and the refuelling bar later comes back through callbacks set on the
 * level script, which continue in AfterRefuel. The static instance names the cutscene that started
 * last, and decides who may hide the Skip button and who answers those callbacks.
 */
#include "game/run/cutscene.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/run/AnimationON.h"
#include "game/run/CamLerpWithTween.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/GamePlayManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/UIManager.h"
#include "game/run/levelscript.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/WalkCharacterwithTween.h"
#include "kit/vehicle/FollowCamera.h"

namespace game {

engine::Handle<cutscene> cutscene::instance;

namespace {

constexpr int kRefuelSpray = 0;  // the EffectsManager's fuel spray

// Scene references may be unassigned, so a step whose object is absent does nothing instead of
// stopping the script.
void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void SetAll(const std::vector<engine::Handle<engine::GameObject>>& list, bool on) {
  for (auto& go : list) SetActive(go, on);
}

// The object and everything hitched under it stop moving.
void StandStill(engine::Transform* t) {
  if (auto* rb = t->gameObject()->GetComponent<engine::Rigidbody>()) {
    rb->velocity({0, 0, 0});
    rb->angularVelocity(0);
  }
  // The recursion reaches a trailer's bodies at any depth, including below children that have no
  // Rigidbody themselves.
  for (engine::Transform* child : t->children()) StandStill(child);
}

}  // namespace

void cutscene::Start() { StartRoutine(Script()); }

void cutscene::OnDisable() { SetSkipShown(false); }

// Clears the pointer only while it still names this cutscene; a later one may have taken it over
// already.
void cutscene::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void cutscene::Fade() {
  if (fadescript) fadescript->FadeBoth(0.5f);
}

void cutscene::SetSkipShown(bool on) {
  // The button belongs to whichever cutscene plays now.
  if (!SkipButton) return;
  // Showing is open to the caller, hiding only to the current instance. When one cutscene hands
  // over to the next and then ends, its late hide must not remove the button from the one now
  // playing.
  if (on || instance.get() == this) SkipButton->SetActive(on);
}

// Leaves one record per step in the engine's trace, with the skipped flag, so watched and skipped
// runs can be told apart. Does nothing when there is no current engine.
void cutscene::Trace(const char* step) {
  if (engine::Engine* e = engine::Engine::Current())
    e->trace().Record("cutscene", {{"level", levelNum},
                                   {"number", cutSceneNum},
                                   {"step", step},
                                   {"skipped", skipped_}});
}

engine::Routine cutscene::Script() {
  // Taken before the first wait, so the callbacks below and the Skip button's owner refer to this
  // cutscene from the start.
  instance = this;
  GameManagerScript = GamePlayManager::instance;
  UiManagerScript = UIManager::instance;
  levelScriptCurrent = levelscript::instance;
  if (GameManagerScript) {
    DriveCamera = GameManagerScript->DriveCamera;
    gameThings = GameManagerScript->gameThings;
    Discription = GameManagerScript->Discription;
    DiscriptionText = GameManagerScript->DiscriptionText;
    fadescript = GameManagerScript->fadescript;
  }
  // The callbacks look the instance up when they are called instead of capturing this. They
  // therefore reach whichever cutscene is current then, and do nothing if it has been destroyed.
  if (levelScriptCurrent) {
    // What the refuelling bar hands back to the cutscene that started it.
    levelScriptCurrent->OpeningRefuelDone = [] {
      if (cutscene* c = instance.get()) {
        c->AfterPetrolFillingCom();
        c->cutscenethingOff();
      }
    };
    levelScriptCurrent->CutsceneThingsOff = [] {
      if (cutscene* c = instance.get()) c->cutscenethingOff();
    };
  }
  levelNum = GameManagerScript ? GameManagerScript->levelNum : 1;
  Trace("start");
  Fade();
  co_await engine::Wait(0.4);

  // Read again after the wait, because the script lookup and the level 13 branch in AfterRefuel
  // depend on the number that holds now.
  levelNum = GameManagerScript ? GameManagerScript->levelNum : 1;
  if (UiManagerScript) {
    // Stays set through the script; ControlesOn or ControlesOn2 clears it when the player gets the
    // truck back.
    UiManagerScript->isPause = true;
    SetActive(UiManagerScript->damagePanel, false);  // a notice of the drive, not of the cutscene
  }
  if (GameManagerScript) {
    SetActive(GameManagerScript->playerPrefab, false);
    SetActive(GameManagerScript->Arrow, false);
    GameManagerScript->SetGameThings(false);
  }
  if (DriveCamera) DriveCamera->enabled(false);
  // The cutscenes start the engine themselves when they hand over: no engine button.
  if (UiManagerScript && UiManagerScript->EnigneOnHover)
    if (engine::Transform* group = UiManagerScript->EnigneOnHover->transform()->parent()) group->gameObject()->SetActive(false);

  script_ = FindCutsceneScript(levelNum, cutSceneNum);
  if (script_.empty()) co_return;  // a level past the last: the cutscene stops here
  playing_ = true;
  SetSkipShown(true);
  // The index moves on before the step is carried out. In level 2's opening, a skip during the 5 s
  // wait at index 1 finds next_ at 2 and goes on with the fade. When the wait ends, the loop
  // condition sees skipped_ and the coroutine runs nothing a second time.
  for (next_ = 0; next_ < script_.size() && !skipped_;) {
    const CutsceneStep step = script_[next_++];
    if (step.op == CutsceneOp::kWait) {
      co_await engine::Wait(step.seconds);
      continue;
    }
    Run(step.op);
  }
}

void cutscene::SkipBtnFunc() {
  // Before the script is found, after it has ended or stopped, and on a second tap there is
  // nothing to skip.
  if (!playing_ || skipped_) return;
  // Set before the remaining steps run, so their trace records carry it and the waiting coroutine
  // cannot repeat them.
  skipped_ = true;
  // One fade, with 1 instead of the usual 0.5, stands in for the script's own fades, which the
  // loop below leaves out.
  if (fadescript) fadescript->FadeBoth(1);
  engine::Log::Info("cutscene: skipped at step " + std::to_string(next_) + " of level " + std::to_string(levelNum) +
                    " number " + std::to_string(cutSceneNum));
  // The rest happens now; the routine finds the skip when its wait ends and stops.
  while (next_ < script_.size()) {
    CutsceneOp op = script_[next_++].op;
    if (!IsPresentation(op)) Run(op);
  }
}

// Carries out one step at once, for both the coroutine and the skip, so no case may depend on time
// having passed since the step before. The level and the player are looked up afresh for each step
// and may be null.
void cutscene::Run(CutsceneOp op) {
  Trace(std::string(CutsceneOpName(op)).c_str());
  levelscript* level = levelScriptCurrent.get();
  PlayerScript* player = PlayerScript::instance.get();
  switch (op) {
    case CutsceneOp::kWait:
      break;
    case CutsceneOp::kFade:
      Fade();
      break;
    case CutsceneOp::kTextOn:
      DiscriptionPanelOn();
      break;
    case CutsceneOp::kTextOff:
      SetActive(Discription, false);
      break;
    case CutsceneOp::kPropsOn:
      SetAll(cutSceneThings, true);
      break;
    case CutsceneOp::kExtrasOn:
      if (level) level->ExtraThingOn();
      break;
    case CutsceneOp::kExtrasOff:
      if (level) level->ExtraThingOff();
      break;
    case CutsceneOp::kCameraPath2:
      if (camScript) {
        // The new points are set before the component is switched off and on, so whatever it does
        // on being enabled already sees the second path.
        camScript->Parent = secondLerpPoints;
        camScript->enabled(false);
        camScript->enabled(true);
      }
      break;
    case CutsceneOp::kCameraPath2FromStart:
      if (camScript) {
        // The camera is moved while its path component is off, so the two do not both write the
        // transform. The local pose is copied, which puts the camera on the start point only if
        // both have the same parent space.
        camScript->enabled(false);
        if (secondLerpStartPos) {
          camScript->transform()->localPosition(secondLerpStartPos->transform()->localPosition());
          camScript->transform()->localRotation(secondLerpStartPos->transform()->localRotation());
        }
        camScript->Parent = secondLerpPoints;
        camScript->enabled(true);
      }
      break;
    case CutsceneOp::kDriverOff:
      SetActive(driver, false);
      break;
    case CutsceneOp::kDriverOn:
      SetActive(driver, true);
      break;
    case CutsceneOp::kDriver1On:
      SetActive(driver1, true);
      break;
    case CutsceneOp::kDriverSwap:
      // The second figure goes before the first returns, and the first is moved while its new pose
      // is set, before it is activated, so the two are not seen together. The walk is asked for
      // last, from the new position.
      SetActive(driver1, false);
      if (driver) {
        if (driversecondPos) {
          driver->transform()->position(driversecondPos->transform()->position());
          driver->transform()->rotation(driversecondPos->transform()->rotation());
        }
        driver->SetActive(true);
        // Its prepared walk: round the truck to the cab door.
        if (auto* walk = driver->GetComponent<WalkCharacterwithTween>()) walk->GetPath();
      }
      break;
    case CutsceneOp::kControlsOn:
      ControlesOn();
      break;
    case CutsceneOp::kControlsOn2:
      ControlesOn2();
      break;
    case CutsceneOp::kCameraValues:
      if (player) player->cameravaluechange1();
      break;
    case CutsceneOp::kParticles:
      if (level) level->ParticlesOn();
      break;
    case CutsceneOp::kFinishPointPlaced:
      if (GameManagerScript) GameManagerScript->FinishPointSetPosition();
      break;
    case CutsceneOp::kAnotherCutSceneOn:
      if (level) level->AnotherCutSceneFun();
      break;
    case CutsceneOp::kAnotherCutScene2On:
      if (level) level->AnotherCutScene2Fun();
      break;
    case CutsceneOp::kFinishToTask2:
      if (level) FinishTo(level->FinalPos2, false);
      break;
    case CutsceneOp::kFinishToTask3:
      if (level) FinishTo(level->FinalPos3, true);
      break;
    case CutsceneOp::kHudPaused:
      if (UiManagerScript) UiManagerScript->isPause = true;
      break;
    case CutsceneOp::kTask2TruckOnly:
      if (!level) break;
      level->IsAnotherCutScene = false;
      // FinishTo left the finish switched off when it moved it; from here on it can be reached.
      if (GameManagerScript) SetActive(GameManagerScript->finishPoint, true);
      if (player) SetActive(player->SpawnedTank, false);
      level->isJustTruck = true;
      SetAll(level->ExtraForTask1, false);
      SetAll(level->ExtraForTask2, true);
      // The list is changed before ControlesOn2, because that has the player gather the
      // checkpoints again.
      SetCheckpoints(2);
      ControlesOn2();
      if (player) player->cameravaluechange1();
      // Comes after ControlesOn2, which activates the truck but, unlike ControlesOn, does not
      // reset its position.
      PlaceTruck(level->StartPos2);
      break;
    case CutsceneOp::kTask2WithTanker:
      if (!level) break;
      // Both flags go up for the second task and are cleared again in AfterRefuel when level 13
      // moves on to its third.
      level->IsAnotherCutScene = true;
      level->IsAnotherCutScene2 = true;
      if (GameManagerScript) SetActive(GameManagerScript->finishPoint, true);
      level->isJustTruck = false;
      SetAll(level->ExtraForTask1, false);
      SetAll(level->ExtraForTask2, true);
      SetCheckpoints(2);
      ControlesOn2();
      if (player) player->cameravaluechange();
      PlaceTruck(level->StartPos2);
      break;
    case CutsceneOp::kRefuelReset:
      // The scripts with this step go straight on to Stop, so the bar is emptied before it is
      // shown.
      SetAll(cutSceneThings, true);
      if (level) level->isPetrolFirstCutscene = false;
      if (UiManagerScript && UiManagerScript->PetrolFillingBar) UiManagerScript->PetrolFillingBar->fillAmount(0);
      break;
    case CutsceneOp::kComplete:
      // Hides the description itself, so closings need no Text off before it. Unlike End, it
      // leaves the cutscene object active.
      SetActive(Discription, false);
      if (level) level->GameCompleteFun();
      playing_ = false;
      SetSkipShown(false);
      break;
    case CutsceneOp::kEnd:
      End();
      break;
    case CutsceneOp::kStop:
      // The cutscene stays on and hands over to the refuelling bar: its filling gives the
      // controls back (an opening refuel) or completes the level.
      playing_ = false;
      SetSkipShown(false);
      OnPetrolBar();
      break;
  }
}

void cutscene::End() {
  playing_ = false;
  SetSkipShown(false);
  gameObject()->SetActive(false);
}

void cutscene::DiscriptionPanelOn() {
  // The string goes in before the panel is switched on again, so the typing starts from the new
  // text.
  if (DiscriptionText) DiscriptionText->text(DiscriptionString);
  if (Discription) {
    // Off and on again: the description types in anew, also when it was already showing.
    Discription->SetActive(false);
    Discription->SetActive(true);
  }
}

// The level's first hand-over. The truck is put at its start while still inactive and shown
// afterwards, the checkpoints are gathered before the marker and the route line are made, and the
// HUD is released before the radio and the engine start. EngineOn is called here because Script
// hid the engine button.
void cutscene::ControlesOn() {
  GamePlayManager* gm = GameManagerScript.get();
  if (gm) {
    gm->SetGameThings(true);
    if (DriveCamera) DriveCamera->enabled(true);
    gm->ResetPositionOfPlayer();
    SetActive(gm->playerPrefab, true);
    SetActive(gm->Arrow, true);
  }
  if (auto* player = PlayerScript::instance.get()) player->GetAllCheckPoints();
  if (gm) {
    gm->SetMapMarker();
    gm->LineRendereCreat();  // the route line from the start to the level's destination
  }
  if (UiManagerScript) {
    UiManagerScript->isPause = false;
    UiManagerScript->RadioOn();
    UiManagerScript->EngineOn();
  }
  if (gm) SetActive(gm->trafficSpawner, true);
}

// The hand-over between tasks of a running level. Position reset, map marker, radio, engine and
// traffic belong to ControlesOn; callers place the truck themselves with PlaceTruck.
void cutscene::ControlesOn2() {
  GamePlayManager* gm = GameManagerScript.get();
  if (gm) {
    gm->SetGameThings(true);
    if (DriveCamera) DriveCamera->enabled(true);
    SetActive(gm->playerPrefab, true);
    SetActive(gm->Arrow, true);
  }
  if (auto* player = PlayerScript::instance.get()) player->GetAllCheckPoints();
  if (gm) gm->LineRendereCreat();  // now to the new task's finish
  if (UiManagerScript) UiManagerScript->isPause = false;
}

void cutscene::AllControlsOn() {
  if (!GameManagerScript) return;
  GameManagerScript->SetGameThings(true);
  const auto& things = GameManagerScript->gameThings;
  if (!things.empty() && things[0])
    if (auto* on = things[0]->GetComponent<AnimationON>()) on->IntrectableON();
}

// Moves the finish and leaves it switched off, so it cannot be crossed while the cutscene still
// plays. In level 13 the second task's step switches it on 5.4 s later. With no position given, it
// stays where it was, still off, and the route line keeps its target.
void cutscene::FinishTo(const engine::Handle<engine::GameObject>& pos, bool pauseHud) {
  engine::GameObject* finish = GameManagerScript ? GameManagerScript->finishPoint.get() : nullptr;
  if (finish) {
    finish->SetActive(false);
    if (pos) {
      finish->transform()->position(pos->transform()->position());
      finish->transform()->rotation(pos->transform()->rotation());
    }
    if (auto* box = finish->GetComponent<engine::BoxCollider>()) box->enabled(true);
  }
  // The route line leads to the next task's finish.
  if (levelScriptCurrent && pos) levelScriptCurrent->LineRenderFinalPos = pos;
  // The crossing that led here has been used up; the next finish needs the flag down to count as a
  // new one.
  if (auto* player = PlayerScript::instance.get()) player->finishlineCross = false;
  if (pauseHud && UiManagerScript) UiManagerScript->isPause = true;
}

void cutscene::PlaceTruck(const engine::Handle<engine::GameObject>& at) {
  engine::GameObject* truck = GameManagerScript ? GameManagerScript->playerPrefab.get() : nullptr;
  // Without a truck or a start point nothing moves, and the bodies keep their speed.
  if (!truck || !at) return;
  truck->transform()->position(at->transform()->position());
  truck->transform()->rotation(at->transform()->rotation());
  // The truck and what it pulls stand still at the new start.
  StandStill(truck->transform());
}

void cutscene::SetCheckpoints(int task) {
  levelscript* level = levelScriptCurrent.get();
  if (!level) return;
  // Only 2 and 3 are passed; a value other than 2 selects the third task's list.
  level->LevelsCheckPoints = task == 2 ? level->Task2CheckPoints : level->Task3CheckPoints;
}

void cutscene::OnPetrolBar() {
  if (GameManagerScript) SetActive(GameManagerScript->PetrolBar, true);
  if (EffectsManager* fx = EffectsManager::Instance.get()) {
    // Without a station the spray plays at the cutscene's own position. It is raised by 2, so a
    // station at height 1.5 gets it at 3.5.
    engine::Vector3 at = PetrolStation ? PetrolStation->transform()->position() : transform()->position();
    fx->PlayEffect(kRefuelSpray, at.x, at.y + 2, at.z);
  }
}

void cutscene::cutscenethingOff() {
  if (!NoCCTOff) SetAll(cutSceneThings, false);
}

void cutscene::AfterPetrolFillingCom() { StartRoutine(AfterRefuel()); }

// Continues after a refuel reported through OpeningRefuelDone. The 0.4 s let the fade cover the
// change of scene before the truck reappears.
engine::Routine cutscene::AfterRefuel() {
  Fade();
  co_await engine::Wait(0.4);
  levelscript* level = levelScriptCurrent.get();
  PlayerScript* player = PlayerScript::instance.get();
  // Level 13's opening ends with End, not Stop, so the refuel that returns here follows its script
  // number 3, whose first step has already moved the finish to the third task.
  if (levelNum == 13 && level) {
    // The third task: from the station to the pump, the tanker full again.
    level->IsAnotherCutScene = false;
    level->IsAnotherCutScene2 = false;
    if (GameManagerScript) SetActive(GameManagerScript->finishPoint, true);
    SetAll(level->ExtraForTask2, false);
    SetAll(level->ExtraForTask3, true);
    SetCheckpoints(3);
    // Script number 3 showed the driver for the refuelling, and the next task starts without him.
    SetActive(driver, false);
    ControlesOn2();
    if (player) player->cameravaluechange1();
    PlaceTruck(level->StartPos3);
  } else {
    // Levels 3, 10, 17 and 19 open with a Stop and no Controls on, so this is where their first
    // hand-over happens.
    ControlesOn();
    if (player) player->cameravaluechange1();
  }
  // Stop kept the object active during the refuelling; now it can go.
  End();
}

}  // namespace game
