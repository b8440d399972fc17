/*
 * Plays a Parking level's opening or closing as one coroutine that Start launches. Script gathers
 * its handles from the other singletons, fades, then pauses the HUD and switches the follow camera
 * and the game things off. After that cutSceneNum picks the branch: number 1 reverses that set-up
 * and gives the truck to the player, while number 2 leaves it in place and ends the level through
 * levelscript.
 */
#include "game/run/cutsceneparking.h"

#include "game/run/AnimationON.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/GamePlayManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/UIManager.h"
#include "game/run/levelscript.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "kit/vehicle/FollowCamera.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<cutsceneparking> cutsceneparking::instance;

void cutsceneparking::Start() {
  instance = this;
  StartRoutine(Script());
}

void cutsceneparking::OnDestroy() {
  // A cutscene destroyed after a newer one has registered must leave the newer handle alone.
  if (instance.get() == this) instance = nullptr;
}

void cutsceneparking::Fade() {
  if (fadescript) fadescript->FadeBoth(0.5f);
}

engine::Routine cutsceneparking::Script() {
  GameManagerScript = GamePlayManager::instance;
  UiManagerScript = UIManager::instance;
  levelScriptCurrent = levelscript::instance;
  if (GameManagerScript) {
    DriveCamera = GameManagerScript->DriveCamera;
    gameThings = GameManagerScript->gameThings;
    fadescript = GameManagerScript->fadescript;
  }
  Fade();
  // FadeBoth got 0.5 s, so at 0.4 s the picture is nearly covered and the switches below hardly
  // show.
  co_await engine::Wait(0.4);

  levelNum = DataManager::Instance ? DataManager::Instance->CurrentLevelGetSet() : 1;
  if (UiManagerScript) UiManagerScript->isPause = true;
  if (DriveCamera) DriveCamera->enabled(false);
  if (GameManagerScript) GameManagerScript->SetGameThings(false);
  if (levelNum < 1 || levelNum > 10) co_return;

  if (cutSceneNum == 1) {
    co_await engine::Wait(2);
    Fade();
    co_await engine::Wait(0.4);
    // The player gets the truck about 2.8 s after the script began: 0.4 + 2 + 0.4.
    if (GameManagerScript) GameManagerScript->SetGameThings(true);
    if (!gameThings.empty() && gameThings[0])
      if (auto* on = gameThings[0]->GetComponent<AnimationON>()) on->IntrectableON();
    if (DriveCamera) DriveCamera->enabled(true);
    if (auto* player = PlayerScript::instance.get()) {
      if (auto vc = player->driveController) {
        vc->EnableControls(true);
        vc->SetEngineOffSounds(true);
        vc->StartEngine();
      }
      player->GetAllCheckPoints();
    }
    if (auto sm = SoundManager::instance) sm->LetsDriveStartSound();
    if (UiManagerScript) {
      UiManagerScript->isPause = false;
      UiManagerScript->RadioOn();
      UiManagerScript->ControlsHandedOver();
    }
    gameObject()->SetActive(false);
  } else if (cutSceneNum == 2) {
    co_await engine::Wait(3);
    if (levelScriptCurrent) levelScriptCurrent->ParticlesOn();
    co_await engine::Wait(2);
    // Reached about 5.4 s in (0.4 + 3 + 2); GameCompleteFun then adds its own 3 s before the
    // outcome.
    if (levelScriptCurrent) levelScriptCurrent->GameCompleteFun();
  }
}

}  // namespace game
