/*
 * Takes a level from its opening to its outcome. Start switches the opening cutscene on or,
 * without one, fades and hands the controls over half a second later. At the end a cutscene or the
 * full refuelling bar calls GameCompleteFun, which first has to win the HUD's consent and then
 * leaves GotoGameover to raise the flag for the outcome.
 */
#include "game/run/levelscript.h"

#include "engine/log.h"
#include "game/run/GamePlayManager.h"
#include "game/run/UIManager.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"

namespace game {

engine::Handle<levelscript> levelscript::instance;

namespace {
void SetAll(const std::vector<engine::Handle<engine::GameObject>>& objects, bool on) {
  for (auto& o : objects)
    if (o) o->SetActive(on);
}
void On(const engine::Handle<engine::GameObject>& go) {
  if (go) go->SetActive(true);
}
}  // namespace

void levelscript::Awake() { instance = this; }

void levelscript::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void levelscript::Start() {
  instance = this;
  gamemanger = GamePlayManager::instance;
  UiManager = UIManager::instance;
  if (gamemanger) finishPointObject = gamemanger->finishPoint;
  if (IsCutScene && CutScene) {
    CutScene->SetActive(true);
  } else if (gamemanger) {
    // Without an opening the level starts as the free roaming does, after a moment's fade.
    gamemanger->ScreenFadeOut();
    Invoke("ControlsOn", 0.5f, [this] {
      if (gamemanger) gamemanger->ControlsOnWithoutCutscene();
    });
  }
}

void levelscript::ExtraThingOn() { SetAll(extrathings, true); }
void levelscript::ExtraThingOff() { SetAll(extrathings, false); }
void levelscript::AnotherCutSceneFun() { On(AnotherCutScene); }
void levelscript::AnotherCutScene2Fun() { On(AnotherCutScene2); }
void levelscript::FinalCutSceneFun() { On(FinalCutScene); }

void levelscript::ParticlesOn() {
  if (finishPointObject && finishPointObject->transform()->childCount() > 0) {
    engine::GameObject* effect = finishPointObject->transform()->GetChild(0)->gameObject();
    // Cut loose first, so the effect no longer depends on the finish being active or staying put.
    effect->transform()->SetParent(nullptr);
    effect->SetActive(true);
  }
  if (auto sm = SoundManager::instance) sm->PlaySuccess();
}

void levelscript::GameCompleteFun() {
  UIManager* ui = UiManager ? UiManager.get() : UIManager::instance.get();
  if (completing_ || !ui) return;
  // Asked only after the completing_ test, so a repeated call never reaches the HUD twice. A
  // refusal leaves completing_ false and shows nothing.
  if (!ui->BeginCompletion()) {
    engine::Log::Info("levelscript: the level's completion comes after the run failed and is ignored");
    return;
  }
  completing_ = true;
  if (!ui->comFailTextImage.empty() && ui->comFailTextImage[0]) ui->comFailTextImage[0]->SetActive(true);
  ui->isComOrFail = true;
  if (DataManager::Instance && DataManager::Instance->FreeModetoMissionGetSet() == 1) ui->GiveRewardFreeMode();
  Invoke("GotoGameover", 3, [this] { GotoGameover(); });
}

void levelscript::GotoGameover() {
  UIManager* ui = UiManager ? UiManager.get() : UIManager::instance.get();
  if (!ui) return;
  // The Parking closing sets isPause and never clears it, so it is lifted here, before the
  // completed flag goes up.
  ui->isPause = false;
  ui->isGameCompleted = true;
}

void levelscript::AfterPetrolBarComplete() {
  // A full bar means two things: in an opening refuel the level goes on, and the return keeps it
  // from being completed; otherwise the cutscene's objects go off and the level ends.
  if (isPetrolFirstCutscene) {
    if (OpeningRefuelDone)
      OpeningRefuelDone();
    else if (gamemanger)
      gamemanger->ControlsOnWithoutCutscene();
    return;
  }
  if (CutsceneThingsOff) CutsceneThingsOff();
  GameCompleteFun();
}

}  // namespace game
