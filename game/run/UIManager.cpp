/*
 * Runs one level from the HUD's side: the clock, the refuelling bar, the single outcome, its
 * result and the way out of the scene, and the pause, offer, radio and engine buttons. Start reads
 * the run's choices and sets up the HUD for the mode; ControlsHandedOver ends the intro. Update
 * asks phase() each frame what to do. An outcome is claimed through BeginFailure or
 * BeginCompletion, outside free roaming stored by GameOverController, and LeaveFor then loads the
 * next scene. stored_ closes the run: once set, no further outcome is accepted. isPause holds the
 * clock, the offers and the storing.
 */
#include "game/run/UIManager.h"

#include <cmath>
#include <cstdio>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "game/freemode/FreeModeMissionNo.h"
#include "game/freemode/FreeModeMissions.h"
#include "game/run/AnimationON.h"
#include "game/run/GamePlayManager.h"
#include "game/run/levelscript.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "game/state/SoundManager.h"
#include "game/state/settingScript.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<UIManager> UIManager::instance;

namespace {

// Indexed by RunPhase, so the names must stand in the enum's order; the assertion below checks
// their number, not their order.
constexpr const char* kPhaseNames[] = {"intro",        "countdown", "driving",
                                       "fail pending", "complete",  "leaving"};
static_assert(std::size(kPhaseNames) == static_cast<size_t>(RunPhase::kLeaving) + 1);

// Earning per level number L of each star table.
constexpr int kThreeStarPerLevel = 500, kTwoStarPerLevel = 325, kOneStarPerLevel = 175;
constexpr float kMissingLevelTime = 180;  // a level the scene gives no countdown for
// Added once per frame, not per second: an empty bar needs 167 frames, since 166 x 0.006 is 0.996.
constexpr float kRefuelPerFrame = 0.006f;

// Stars and pay are separate columns because they differ in the last row, which shows two stars
// but pays from the one-star table.
struct StarRow {
  float fromSeconds;  // remaining time at least
  int stars;
  int table;  // 3, 2 or 1: which earning table pays
};
// Completion by remaining time, first row that applies. Below 10 s still gives two stars.
constexpr StarRow kStarRows[] = {{20, 3, 3}, {10, 2, 2}, {-1e9f, 2, 1}};

RemoteValues* Hub() {
  return RemoteValues::Instance.get();
}
DataManager* Data() {
  return DataManager::Instance.get();
}

void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
engine::GameObject* ParentOf(const engine::Component* c) {
  engine::Transform* p = c ? c->transform()->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}
engine::GameObject* ParentOf(engine::GameObject* go) {
  engine::Transform* p = go ? go->transform()->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}

}  // namespace

const char* RunPhaseName(RunPhase phase) {
  return kPhaseNames[static_cast<size_t>(phase)];
}

void UIManager::Awake() {
  instance = this;
}

void UIManager::OnDestroy() {
  // A newer UIManager may have put itself here in its Awake before this one is destroyed; clearing
  // without the test would wipe out the newer one's entry.
  if (instance.get() == this) instance = nullptr;
}

// The phase is worked out from the flags on each call, so it cannot drift from them. The order of
// the tests matters: stored_ outranks a decided outcome, and an outcome outranks the controls. A
// Mission whose clock runs out thus goes from countdown to fail pending, then to leaving once
// StoreFailure has set stored_.
RunPhase UIManager::phase() const {
  if (stored_) return RunPhase::kLeaving;
  if (decided_ == RunOutcome::kFailed) return RunPhase::kFailPending;
  if (decided_ == RunOutcome::kCompleted) return RunPhase::kComplete;
  if (!controlsOn_) return RunPhase::kIntro;
  return CurrentMode == GameMode::Mission ? RunPhase::kCountdown : RunPhase::kDriving;
}

// The first outcome wins. A second call returns false even after an earlier failure, so whoever
// gets true is the one that must set the failure going.
bool UIManager::BeginFailure() {
  if (decided_ != RunOutcome::kNone || stored_) return false;
  decided_ = RunOutcome::kFailed;
  return true;
}

// Unlike BeginFailure, this may be called again after it succeeded and still returns true; only a
// failure or a closed run refuses it.
bool UIManager::BeginCompletion() {
  if (decided_ == RunOutcome::kFailed || stored_) return false;
  decided_ = RunOutcome::kCompleted;
  return true;
}

void UIManager::ControlsHandedOver() {
  // A second call must not start the level timer again or queue another hide.
  if (controlsOn_) return;
  controlsOn_ = true;
  // The engine button is for an engine the player starts; where the run started it, the
  // button goes as it would after a press.
  if (!IsInvoking("EngineOff"))
    Invoke("HideEngineButton", 1, [this] {
      if (engine::GameObject* group = ParentOf(EnigneOnHover.get())) group->SetActive(false);
    });
  if (auto* timer = LevelTimeCalculation::Instance.get()) timer->StartLevelTimer();
}

// Fills entry i with the pay of level i + 1: for level 4, at index 3, that is 2000, 1300 and 700.
// Start skips this for free roaming, so each lookup checks the table's size first.
void UIManager::SizeTables() {
  size_t n = static_cast<size_t>(LevelCount(CurrentMode));
  threeStarEarning.assign(n, 0);
  twoStarEarning.assign(n, 0);
  oneStarEarning.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    int L = static_cast<int>(i) + 1;
    threeStarEarning[i] = kThreeStarPerLevel * L;
    twoStarEarning[i] = kTwoStarPerLevel * L;
    oneStarEarning[i] = kOneStarPerLevel * L;
  }
}

// Level numbers start at 1. A level of 0 would make the unsigned index wrap round, so levelNum is
// tested before the index is. A level beyond the table is logged and gets 180 s rather than
// running out at once.
float UIManager::RemainingTimeOfLevel() const {
  size_t i = static_cast<size_t>(levelNum - 1);
  if (levelNum >= 1 && i < LevelTime.size()) return LevelTime[i];
  engine::Log::Error("UIManager: no countdown for Mission level " + std::to_string(levelNum) +
                     " (the scene has " + std::to_string(LevelTime.size()) + "); using " +
                     std::to_string(int(kMissingLevelTime)) + " s");
  return kMissingLevelTime;
}

void UIManager::Start() {
  engine::Screen::sleepTimeout(engine::Screen::kNeverSleep);
  engine::AudioListener::volume(1);
  engine::Time::timeScale(1);

  // GameManager's copy comes first so that the HUD and the run work from the same choices; the
  // stored ones are read only without it.
  RunChoices choices = GameManager ? GameManager->choices : ReadRunChoices(false);
  levelNum = choices.level;
  CurrentMode = choices.mode;
  DataManager* dm = Data();
  freeModeMission_ = dm && dm->FreeModetoMissionGetSet() == 1;
  engine::GameObject* timerWidget = ParentOf(timeText.get());
  // A widget the run does without stays hidden, also when the HUD comes back after a cutscene.
  auto drop = [&](engine::GameObject* widget) {
    if (!widget) return;
    widget->SetActive(false);
    if (GameManager) std::erase(GameManager->gameThings, engine::Handle<engine::GameObject>(widget));
  };
  auto dropTimer = [&] { drop(timerWidget); };

  switch (CurrentMode) {
    case GameMode::Mission:
      SizeTables();
      if (LevelTime.size() < static_cast<size_t>(LevelCount(CurrentMode)))
        engine::Log::Warning("UIManager: LevelTime covers " + std::to_string(LevelTime.size()) + " of " +
                             std::to_string(LevelCount(CurrentMode)) + " Mission levels");
      mytime = RemainingTimeOfLevel();
      storeRemainingTime = 0;
      if (freeModeMission_ && Hub()) Hub()->Start_FreeMode_RandomAdBreak();
      if (timeText) timeText->text(SetTimeSpan(mytime));
      break;
    case GameMode::Free:
      dropTimer();
      if (Hub()) Hub()->Start_FreeMode_RandomAdBreak();
      break;
    case GameMode::Parking:
      SizeTables();
      dropTimer();
      if (levelNum <= 3) drop(ParentOf(_FreeModeHealthBar.get()));
      break;
  }

  // The run's coins count from zero because StoreSuccess adds them to the level's pay; coins left
  // from an earlier run would be paid again.
  if (dm) dm->GPCoinsGetSet(0);
  // The driving controls the player chose: the settings panel applies them only when it is
  // opened, and the run must not start on another scheme.
  if (int scheme = dm ? dm->CarControlsGetSet() : engine::PlayerPrefs::GetInt("CarControls", 0);
      scheme >= 0 && scheme <= 2)
    kit::VehicleController::SetMobileInputType(static_cast<kit::MobileInputType>(scheme));
  if (GameManager) {
    const auto& trucks = GameManager->players_Array;
    // Vehicle numbers start at 1. A 0 becomes a huge unsigned index, which the size check on the
    // next line turns away.
    size_t i = static_cast<size_t>(choices.vehicle - 1);
    if (i < trucks.size() && trucks[i]) {
      driveCarController = trucks[i]->GetComponent<kit::VehicleController>();
      currentPlayerRigidbody = trucks[i]->GetComponent<engine::Rigidbody>();
    }
  }
  if (GameplayCoinsText) GameplayCoinsText->text("0");

  // The flag is cleared as soon as it is read, so the effect belongs to this start alone. It
  // appears after 1 s and goes 4 s later.
  if (dm && dm->RewardedRestartGetSet() == 1) {
    dm->RewardedRestartGetSet(0);
    Invoke("RewardedRestartEffect", 1, [this] {
      if (LevelRestartParticle) {
        if (engine::Camera* cam = engine::Camera::main()) {
          LevelRestartParticle->transform()->SetParent(cam->transform(), false);
          LevelRestartParticle->transform()->localPosition({0, 0, 0});
          LevelRestartParticle->transform()->localRotation(engine::Quaternion::identity());
        }
        LevelRestartParticle->SetActive(true);
      }
      SetActive(LevelRestartImage, true);
      Invoke("RewardedRestartEffectOff", 4, [this] {
        SetActive(LevelRestartParticle, false);
        SetActive(LevelRestartImage, false);
      });
    });
  }

  if (RemoteValues* hub = Hub()) {
    hub->Show_GamePlay_Banner_Ad();
    hub->Hide_All_SquareBanner_Ad();
  }
  Invoke("HideSquareBannersAgain", 2, [] {
    if (RemoteValues* hub = Hub()) hub->Hide_All_SquareBanner_Ad();
  });
}

// ---- every frame ----------------------------------------------------------------------

void UIManager::Update() {
  // The offer timer stands still while the game is paused and stops for good once the run is
  // decided or left.
  if (CurrentMode == GameMode::Free && !isPause && decided_ == RunOutcome::kNone && !stored_)
    RandomMissionOffer();
  // Flags set from outside without asking first still go through the one decision.
  if (deadDely && decided_ == RunOutcome::kNone) BeginFailure();
  if (deadDely && decided_ == RunOutcome::kCompleted) {
    engine::Log::Info("UIManager: a failure after the level was completed is ignored");
    deadDely = false;
  }
  if (isGameCompleted && decided_ == RunOutcome::kFailed) {
    engine::Log::Info("UIManager: a completion after the run failed is ignored");
    isGameCompleted = false;
  }

  // Taken after the flags are settled, so a failure they brought is handled in this same frame. A
  // clock that runs out inside Countdown is handled in the next one.
  switch (phase()) {
    case RunPhase::kIntro:
      if (CurrentMode == GameMode::Mission) RefuelBar();
      break;
    case RunPhase::kCountdown:
      Countdown();
      RefuelBar();
      break;
    case RunPhase::kDriving:
      break;
    case RunPhase::kFailPending:
      PendingFailure();
      GameOverController();
      break;
    case RunPhase::kComplete:
      // The clock stops with the completion (every closing holds the HUD; a level without
      // one must not lose its seconds to the wait for the results).
      if (CurrentMode == GameMode::Mission) RefuelBar();
      GameOverController();
      break;
    case RunPhase::kLeaving:
      break;
  }
}

void UIManager::RandomMissionOffer() {
  timeforshowRandomMission += engine::Time::deltaTime();
  if (timeforshowRandomMission < kRandomMissionEvery) return;
  if (RandomMissionShow) {
    // The player is looking at a zone's offer: try again a little later.
    timeforshowRandomMission = kRandomMissionRetry;
    return;
  }
  for (auto& icon : FreeModeRandomMissionPanelIcon)
    SetActive(icon, false);
  int r = engine::Random::Range(0, static_cast<int>(kFreeModeMissionCount));
  const FreeModeMissionRow& row = kFreeModeMissions[r];
  if (FreeModeRandomMissionPanelNameText) FreeModeRandomMissionPanelNameText->text(row.title);
  if (FreeModeRandomMissionPanelRewardText) FreeModeRandomMissionPanelRewardText->text(row.reward);
  FreeModeRandomMissionNo = row.level;
  if (static_cast<size_t>(row.icon) < FreeModeRandomMissionPanelIcon.size())
    SetActive(FreeModeRandomMissionPanelIcon[static_cast<size_t>(row.icon)], true);
  SetActive(FreeModeRandomMissionPanel, true);
  timeforshowRandomMission = 0;
}

// Runs in Mission only. The frame that takes the clock to zero claims the failure and raises
// deadDely; PendingFailure acts on it in the next Update.
void UIManager::Countdown() {
  if (isPause || checkfailtimeoff) return;
  mytime -= engine::Time::deltaTime();
  if (timeText) timeText->text(SetTimeSpan(mytime));
  // BeginFailure comes last in the test because it changes state: it must not claim a failure when
  // isComOrFail already rules one out.
  if (mytime <= 0 && !isComOrFail && BeginFailure()) {
    deadDely = true;
    isComOrFail = true;
  }
  if (mytime <= 10 && timeText) timeText->color({1, 0, 0, 1});
}

// Works once per run: deadDely is consumed here and failureScheduled_ blocks a second pass, so
// raising deadDely again during the wait queues nothing.
void UIManager::PendingFailure() {
  if (!deadDely || failureScheduled_) return;
  failureScheduled_ = true;
  deadDely = false;
  if (CurrentMode == GameMode::Free) {
    // Plain free roaming has no results to show: the player starts free roaming again.
    Invoke("ReloadFreeRoaming", 2, [this] { LeaveFor("Game Play", 0); });
    return;
  }
  Invoke("Delaydead", 2, [this] { Delaydead(); });
  ShowText(1);
  if (CurrentMode == GameMode::Mission) {
    mytime = 0;
    checkfailtimeoff = true;
    if (timeText) timeText->text(SetTimeSpan(0));
  }
}

// Only raises the flag; the storing waits for the next unpaused Update, so a failure that falls
// into a pause is not lost.
void UIManager::Delaydead() {
  gameOver = true;
}

// Fills the bar only while it is visible. Hiding its panel when full also makes the first test
// fail from then on, which keeps AfterPetrolBarComplete from running every frame.
void UIManager::RefuelBar() {
  if (!PetrolFillingBar || !PetrolFillingBar->gameObject()->activeInHierarchy()) return;
  PetrolFillingBar->fillAmount(PetrolFillingBar->fillAmount() + kRefuelPerFrame);
  levelscript* level = levelscript::instance.get();
  if (PetrolFillingBar->fillAmount() >= 1) {
    if (engine::GameObject* panel = ParentOf(PetrolFillingBar.get())) panel->SetActive(false);
    if (level) level->AfterPetrolBarComplete();
  } else if (level && !level->isPetrolFirstCutscene && !checkparticleOn) {
    checkparticleOn = true;
    level->ParticlesOn();
  }
}

// While paused nothing is stored, but the flags stay up, so the result follows on the first Update
// after the pause.
void UIManager::GameOverController() {
  if (isPause || stored_) return;
  if (isGameCompleted)
    StoreSuccess();
  else if (gameOver)
    StoreFailure();
}

// Turns the time left into stars and pay. On level 4, 25 s gives three stars and 2000, 12 s two
// stars and 1300, 5 s two stars and 700. Coins picked up in the run come on top.
void UIManager::StoreSuccess() {
  const StarRow* row = &kStarRows[std::size(kStarRows) - 1];
  for (const StarRow& r : kStarRows)
    if (mytime >= r.fromSeconds) {
      row = &r;
      break;
    }
  if (row->table == 1) mytime = 6;
  const std::vector<int>& table = row->table == 3   ? threeStarEarning
                                  : row->table == 2 ? twoStarEarning
                                                    : oneStarEarning;
  size_t i = static_cast<size_t>(levelNum - 1);
  DataManager* dm = Data();
  earning = (dm ? dm->GPCoinsGetSet() : 0) + (i < table.size() ? table[i] : 0);
  // Parking shows three stars whatever the clock says; its pay still follows the row chosen above.
  int stars = CurrentMode == GameMode::Parking ? 3 : row->stars;
  // Set before anything is saved: from here phase() reports leaving, so the result cannot be
  // stored again during the 0.5 s before the scene changes.
  stored_ = true;
  isGameCompleted = false;
  isComOrFail = true;
  if (dm) {
    dm->StarsGetSet(stars);
    dm->TimeGetSet(static_cast<int>(mytime));
    dm->GameOverStatusGetSet("LevelCompleted");
    dm->LevelEarningGetSet(earning);
  }
  if (auto* timer = LevelTimeCalculation::Instance.get())
    timer->CompleteLevelTimer(ModeName(CurrentMode), levelNum);
  if (CurrentMode == GameMode::Mission) SwitchTrafficOff();
  // A mission taken from free roaming goes back there instead of to the results. Clearing the flag
  // matters, as the next Start reads it and would take the run for such a mission again.
  if (freeModeMission_) {
    if (dm) {
      dm->ModeGetSet(1);
      dm->FreeModetoMissionGetSet(0);
    }
    if (Hub()) Hub()->Stop_FreeMode_RandomAdBreak();
    HideAllBanners();
    if (Hub()) Hub()->RateUs(1);
    LeaveFor("Game Play", 0.5f);
    return;
  }
  HideAllBanners();
  LeaveFor("Game Over", 0.5f);
}

// Pays the one-star rate, 700 on level 4, without the coins gathered. The saved status is "Crash"
// for a run out of time as well, and the saved stars and time are fixed values.
void UIManager::StoreFailure() {
  mytime = storeRemainingTime;
  size_t i = static_cast<size_t>(levelNum - 1);
  earning = i < oneStarEarning.size() ? oneStarEarning[i] : 0;
  stored_ = true;
  gameOver = false;
  DataManager* dm = Data();
  if (dm) {
    dm->GameOverStatusGetSet("Crash");
    dm->TimeGetSet(7);
    dm->LevelEarningGetSet(earning);
    dm->StarsGetSet(1);
  }
  if (auto* timer = LevelTimeCalculation::Instance.get()) timer->GameFailResetTime();
  if (CurrentMode == GameMode::Mission) SwitchTrafficOff();
  if (freeModeMission_) {
    if (dm) {
      dm->ModeGetSet(1);
      dm->FreeModetoMissionGetSet(0);
    }
    if (Hub()) {
      Hub()->LogLevelCompleteFailed("FreeMode", levelNum, static_cast<float>(dm ? dm->GPCoinsGetSet() : 0));
      Hub()->Stop_FreeMode_RandomAdBreak();
    }
    HideAllBanners();
    LeaveFor("Game Play", 0.2f);
    return;
  }
  HideAllBanners();
  LeaveFor("Game Over", 0.5f);
}

// Claims the run for a caller that leaves without an outcome. After true, the HUD decides nothing
// more, so the caller has to load the next scene itself.
bool UIManager::LeaveRun() {
  // A run with its outcome decided leaves by that outcome's own way.
  if (stored_ || decided_ != RunOutcome::kNone) return false;
  stored_ = true;
  return true;
}

void UIManager::LeaveFor(const char* scene, float delay) {
  stored_ = true;
  std::string name = scene;
  if (delay <= 0) {
    engine::SceneManager::LoadScene(name);
    return;
  }
  Invoke("LeaveFor", delay, [name] { engine::SceneManager::LoadScene(name); });
}

void UIManager::SwitchTrafficOff() {
  if (GameManager) {
    SetActive(GameManager->trafficSpawner, false);
    SetActive(GameManager->trafficManager, false);
  }
  if (engine::GameObject* cars = engine::GameObject::Find("TrafficCarsContainer")) cars->SetActive(false);
}

void UIManager::HideAllBanners() {
  if (RemoteValues* hub = Hub()) {
    hub->Hide_All_Banner_Ad();
    hub->Hide_All_SquareBanner_Ad();
  }
}

void UIManager::ShowText(size_t index) {
  if (index < comFailTextImage.size()) SetActive(comFailTextImage[index], true);
}

// For example, 125.9 gives 02:05. Whole hours drop out: 3725 s, an hour more than 125, also gives
// 02:05. A clock slightly below zero, such as -0.02, gives 00:00.
std::string UIManager::SetTimeSpan(float time) {
  // A time span's minutes and seconds components: whole seconds, truncated toward zero.
  long total = static_cast<long>(std::trunc(time));
  long minutes = (total / 60) % 60, seconds = total % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, seconds);
  return buf;
}

// ---- pause and navigation -------------------------------------------------------------

void UIManager::SetTruckActive(bool on) {
  if (GameManager && GameManager->playerPrefab) GameManager->playerPrefab->SetActive(on);
}

void UIManager::SetKinematic(bool on) {
  if (currentPlayerRigidbody) currentPlayerRigidbody->isKinematic(on);
}

void UIManager::PauseBtnFun() {
  PlayClickSound();
  // The pause camera takes over the view the player had, so the world behind the menu
  // stays where it was while the truck is switched off.
  if (ExtraCamForPauseWhenPlayerOff)
    if (engine::Camera* view = engine::Camera::main()) {
      ExtraCamForPauseWhenPlayerOff->transform()->position(view->transform()->position());
      ExtraCamForPauseWhenPlayerOff->transform()->rotation(view->transform()->rotation());
    }
  SetActive(ExtraCamForPauseWhenPlayerOff, true);
  SetTruckActive(false);
  SetActive(pauseMenu, true);
  // The pause works through this flag, which Countdown, the offers and the storing of results all
  // check; the time scale is not changed here.
  isPause = true;
  HideAllBanners();
  if (RemoteValues* hub = Hub()) hub->Show_PauseMenu_SquareBanner_Ad();
  Invoke("PauseAdDelay", 0.2f, [] {
    if (RemoteValues* hub = Hub()) {
      hub->Show_PauseMenu_Banner_Ad();
      hub->PauseButton_Interstitial_Ad();
    }
  });
  if ((CurrentMode == GameMode::Free || freeModeMission_) && Hub()) Hub()->Stop_FreeMode_RandomAdBreak();
}

void UIManager::Resume() {
  PlayClickSound();
  // The truck comes back before the pause camera goes, so a view that belongs to the truck is
  // there to take over.
  SetTruckActive(true);
  SetActive(ExtraCamForPauseWhenPlayerOff, false);
  engine::Time::timeScale(1);
  if (settingScript::instance) settingScript::instance->saveButtonClicked();
  SetActive(pauseMenu, false);
  isPause = false;
  HideAllBanners();
  if (RemoteValues* hub = Hub()) {
    hub->Show_GamePlay_Banner_Ad();
    hub->LogGamePauseResume();
    if (CurrentMode == GameMode::Free || freeModeMission_) hub->Start_FreeMode_RandomAdBreak();
  }
}

void UIManager::Restart() {
  PlayClickSound();
  engine::AudioListener::pause(false);
  engine::Time::timeScale(1);
  if (settingScript::instance) settingScript::instance->saveButtonClicked();
  if (RemoteValues* hub = Hub()) hub->LogGamePauseRestart();
  HideAllBanners();
  if (RemoteValues* hub = Hub()) hub->PauseRestart_Interstitial_Ad();
  SetActive(loadingSimp, true);
  std::string scene =
      engine::SceneManager::GetActiveScene() ? engine::SceneManager::GetActiveScene()->name() : "";
  stored_ = true;  // the run is left: nothing more is decided in it
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(scene);
  else
    engine::SceneManager::LoadScene(scene);
}

// ---- try-a-truck ------------------------------------------------------------------------

void UIManager::AutoOnTryTruckPanelBtn() {
  PlayClickSound();
  isPause = true;
  SetKinematic(true);
}

void UIManager::TryNewTuckNoThanksBtn() {
  PlayClickSound();
  isPause = false;
  SetKinematic(false);
}

void UIManager::TryNewPlane() {
  PlayClickSound();
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable) return;
  DataManager* dm = DataManager::Instance.get();
  if (!dm) return;
  // Looks for the first locked vehicle from 1 to 10, then offers the ad and stops. Only when all
  // ten are unlocked does the loop run out and the button go.
  for (int k = 1; k <= 10; ++k) {
    if (dm->GetVehicleUnlocked(k)) continue;
    // The ad may finish after this object is gone; the handle then tests false and the reward is
    // skipped, where a plain this pointer would dangle.
    engine::Handle<UIManager> self = this;
    if (RemoteValues* hub = Hub())
      hub->TryCarVideo_Rewarded_Ad([self] {
        if (self) self->DoTryNewPlane();
      });
    return;
  }
  SetActive(RandomTryBtn, false);
}

void UIManager::DoTryNewPlane() {
  SetTruckActive(false);
  SetActive(TryTruckPanel, true);
}

void UIManager::TryTruckRestart() {
  HideAllBanners();
  if (CurrentMode == GameMode::Free || freeModeMission_)
    if (RemoteValues* hub = Hub()) hub->Stop_FreeMode_RandomAdBreak();
  SetActive(loadingSimp, true);
  std::string scene =
      engine::SceneManager::GetActiveScene() ? engine::SceneManager::GetActiveScene()->name() : "";
  stored_ = true;  // the run is left for the same run with the picked truck
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(scene);
  else
    engine::SceneManager::LoadScene(scene);
}

void UIManager::Home() {
  PlayClickSound();
  if (settingScript::instance) settingScript::instance->saveButtonClicked();
  if (RemoteValues* hub = Hub()) hub->LogGamePauseHome();
  HideAllBanners();
  if (RemoteValues* hub = Hub()) hub->PauseHome_Interstitial_Ad();
  if (DataManager* dm = Data()) dm->CheckMenuOrVehicleSelcGetSet(0);
  SetActive(loadingSimp, true);
  stored_ = true;
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel("Vehicle Selection");
  else
    engine::SceneManager::LoadScene("Vehicle Selection");
}

void UIManager::Yes() {
  engine::Time::timeScale(1);
  SetActive(loading, true);
}

void UIManager::No() {
  engine::Time::timeScale(1);
}

// ---- driving buttons ------------------------------------------------------------------

void UIManager::EngineOn() {
  if (driveCarController) {
    driveCarController->EnableControls(true);
    driveCarController->SetEngineOffSounds(true);
    driveCarController->StartEngine();
  }
  SetActive(EnigneOnHover, true);
  if (GameManager) {
    GameManager->SetGameThings(true);
    const auto& things = GameManager->gameThings;
    if (!things.empty() && things[0])
      if (auto* on = things[0]->GetComponent<AnimationON>()) on->IntrectableON();
  }
  ControlsHandedOver();
  Invoke("EngineOff", 1, [this] { EngineOff(); });
}

// Despite the name, the engine keeps running: this plays the drive-start sound and hides the
// engine button's group, 1 s after EngineOn.
void UIManager::EngineOff() {
  if (auto sm = SoundManager::instance) sm->LetsDriveStartSound();
  if (engine::GameObject* group = ParentOf(EnigneOnHover.get())) group->SetActive(false);
}

// The drag is chosen once, at the press, and stays until BrakeUp. Parking uses 2 at any speed;
// elsewhere it is 1 and only above 40 km/h, so a press at 30 adds no drag.
void UIManager::BrakeDown() {
  if (!currentPlayerRigidbody) return;
  if (CurrentMode == GameMode::Parking)
    currentPlayerRigidbody->drag(2);
  else if (driveCarController && driveCarController->speedKmh() > 40)
    currentPlayerRigidbody->drag(1);
}

void UIManager::BrakeUp() {
  if (currentPlayerRigidbody) currentPlayerRigidbody->drag(0.05f);
}

void UIManager::HornBtn() {
  if (auto sm = SoundManager::instance) sm->PlayHornSound();
}

// Each press steps through the radio. From 0 the presses select 1, 2, 3 and 4; after 4 the number
// becomes -1, so the fifth press takes the other branch, stops the sound and sets 0 for the next
// round.
void UIManager::RadioOn() {
  SoundManager* sm = SoundManager::instance.get();
  if (radioMusicNum >= 0 && radioMusicNum <= 3) {
    if (Radiobtn) Radiobtn->sprite(RadioOnSprite);
    ++radioMusicNum;
    if (sm) sm->SetRadio(radioMusicNum);
    if (radioMusicNum == 4) radioMusicNum = -1;
  } else {
    if (Radiobtn) Radiobtn->sprite(RadioOffSprite);
    if (sm && sm->RadioAudiosource) {
      sm->RadioAudiosource->Stop();
      sm->RadioAudiosource->clip("");
    }
    radioMusicNum = 0;
  }
}

// ---- coins and offers -----------------------------------------------------------------

void UIManager::PickGiftPack() {
  SetActive(CoinsAnim, true);
  DataManager* dm = Data();
  if (!dm) return;
  dm->GPCoinsGetSet(dm->GPCoinsGetSet() + 10);
  if (GameplayCoinsText) GameplayCoinsText->text(std::to_string(dm->GPCoinsGetSet()));
}

// The text itself changes in the next Countdown; only the colour has to be reset here, since
// Countdown turns it red but never white.
void UIManager::PickTimer() {
  mytime += 60;
  if (timeText) timeText->color(engine::Color::white());
}

void UIManager::controlsOff() {
  for (auto& c : controls)
    SetActive(c, false);
}

void UIManager::controlsOn() {
  for (auto& c : controls)
    SetActive(c, true);
}

void UIManager::FreeCashBtn() {
  PlayClickSound();
  SetActive(FreeCashPanel, true);
  // Clock and truck stay held until DoFreeCash or FreeCashNoThanksBtn lifts both;
  // FreeCashWatchVideoBtn itself does not, so offline the panel stays open.
  isPause = true;
  SetKinematic(true);
}

void UIManager::FreeCashWatchVideoBtn() {
  PlayClickSound();
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable) return;
  engine::Handle<UIManager> self = this;
  if (RemoteValues* hub = Hub())
    hub->DirectControlled_Rewarded_Ad(
        [self] {
          if (self) self->DoFreeCash();
        },
        "Gameplay_FreeCash");
}

void UIManager::DoFreeCash() {
  isPause = false;
  SetKinematic(false);
  SetActive(FreeCashPanel, false);
  SetActive(CoinsAnim, true);
  if (auto sm = SoundManager::instance) sm->PlayCoinsPackTriggerSound();
  // The balance gains the 300 here; the run's own coins stay as gathered, so the results
  // do not pay it a second time.
  if (DataManager* dm = Data()) dm->TotalEarningGetSet(dm->TotalEarningGetSet() + 300);
}

void UIManager::FreeCashNoThanksBtn() {
  PlayClickSound();
  SetActive(FreeCashPanel, false);
  isPause = false;
  SetKinematic(false);
}

}  // namespace game

// ---- free-mode missions ---------------------------------------------------------------

namespace game {

void UIManager::SetFreeModeMissionPanelThings(FreeModeMissionNo* zone) {
  _FreeModeMissionNo = zone;
  if (!zone) return;
  if (FreeModeMissionPanelRewardText) FreeModeMissionPanelRewardText->text(std::to_string(zone->Reward));
  if (FreeModeMissionPanelNameText) FreeModeMissionPanelNameText->text(zone->MissionName);
  for (auto& icon : FreeModeMissionPanelIcon)
    SetActive(icon, false);
  size_t icon = static_cast<size_t>(FreeModeIconOfLevel(zone->MissionNumber));
  if (icon < FreeModeMissionPanelIcon.size()) SetActive(FreeModeMissionPanelIcon[icon], true);
  SetActive(FreeModeMissionPanelNew, true);
}

void UIManager::LeftFreeModeMissionZone() {
  SetActive(FreeModeMissionPanelNew, false);
  // Lets RandomMissionOffer show its panel again; while this is true it only puts the offer off.
  RandomMissionShow = false;
}

void UIManager::FreeModeMissionStart() {
  PlayClickSound();
  if (_FreeModeMissionNo) _FreeModeMissionNo->StartBtnFunction();
}

void UIManager::FreeModeRandomMissionAccept() {
  PlayClickSound();
  StartFreeModeMission(this, FreeModeRandomMissionNo, -1, "FreeMode_Random_Mission_Pick_Mission",
                       loadingSimp);
}

void UIManager::FreeModeRandomMissionDecline() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->DirectControlled_Interstitial_Ad("FreeMode_Random_Mission_Decline");
  timeforshowRandomMission = 0;
  SetActive(FreeModeRandomMissionPanel, false);
}

void UIManager::GiveRewardFreeMode() {
  if (freeModeRewardPaid_) return;
  freeModeRewardPaid_ = true;
  SetActive(CoinsAnimFreeModeReward, true);
  SetActive(FreeModeRewardPartical, true);
  DataManager* dm = Data();
  if (!dm) return;
  size_t i = static_cast<size_t>(levelNum - 1);
  // The fallback is the same formula SizeTables uses, so level 2 pays 1000 with or without the
  // table.
  int levelEarning = i < threeStarEarning.size() ? threeStarEarning[i] : kThreeStarPerLevel * levelNum;
  // The order matters: the pay joins the run's coins first, then the whole sum goes to the
  // balance. With 30 coins gathered on level 2, the run's coins become 1030 and the balance grows
  // by 1030.
  dm->GPCoinsGetSet(dm->GPCoinsGetSet() + levelEarning);
  dm->TotalEarningGetSet(dm->TotalEarningGetSet() + dm->GPCoinsGetSet());
  engine::PlayerPrefs::SetInt("FreeModeMission" + std::to_string(dm->FreeModeMissionNoGetSet()), 1);
  engine::PlayerPrefs::Save();
  if (RemoteValues* hub = Hub())
    hub->LogLevelCompleteSuccessful("FreeMode", levelNum, static_cast<float>(dm->GPCoinsGetSet()));
}

}  // namespace game
