/*
 * Settles a finished run and drives the results screen. Awake takes level and mode from
 * DataManager; Start records the outcome, moves the unlock bar, fixes the coin targets and starts
 * NetCountUp. After a run that was not completed the total count follows by itself, while a
 * completed run waits until the double reward is granted or declined. TotalCountUp ends by writing
 * the balance and showing the buttons. Two latches hold this together: totalStarted_ lets the
 * total count once, and leaving_ makes the navigation buttons ignore presses once a scene load has
 * begun.
 */
#include "game/results/GameOver.h"

#include <algorithm>
#include <limits>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/ads/RemoteValues.h"
#include "game/menus/levelstars.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "game/state/SoundManager.h"

namespace game {

engine::Handle<GameOver> GameOver::instance;

namespace {

constexpr int kMissionLevels = 20;
constexpr int kParkingLevels = 10;

RemoteValues* Hub() {
  return RemoteValues::Instance.get();
}

bool Online() {
  return engine::Application::internetReachability() != engine::NetworkReachability::kNotReachable;
}

// Earnings below each bound count up at the speed beside it.
struct SpeedRow {
  int64_t below;
  float speed;
};
// Rows must stay in ascending order, since SpeedFor takes the first bound above the earning. 1999
// counts at 1000 per second, 2000 already at 1500, and 5000 or more at kTopSpeed.
constexpr SpeedRow kSpeeds[] = {{2000, 1000}, {3000, 1500}, {4000, 2500}, {5000, 3500}};
constexpr float kTopSpeed = 5000;

// Limits the value to the int range instead of letting it wrap: 3,000,000,000 becomes
// 2,147,483,647.
int ToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Goes through float, which holds whole numbers exactly only up to 16,777,216. That is enough for
// a running counter; the final figures are written from integers.
std::string Whole(double v) {
  return std::to_string(engine::Mathf::RoundToInt(static_cast<float>(v)));
}

}  // namespace

float GameOver::SpeedFor(int64_t earning) {
  for (const SpeedRow& r : kSpeeds)
    if (earning < r.below) return r.speed;
  return kTopSpeed;
}

void GameOver::SetCounterSpeed(float addspeed) {
  // Uses counterNetEarning as it is at the time of the call, so DoDoubleReward must call this
  // before it multiplies that value.
  counterSpeed = addspeed * SpeedFor(counterNetEarning);
}

// Also false when there is no DataManager, so such a screen behaves as after a failed run.
bool GameOver::completed() const {
  return data_ && data_->GameOverStatusGetSet() == "LevelCompleted";
}

void GameOver::Awake() {
  data_ = DataManager::Instance;
  if (data_) {
    // Level and mode are copied here and used by Start; the buttons read the current level from
    // DataManager again when pressed.
    levelNum = data_->CurrentLevelGetSet();
    CurrentMode = data_->ModeGetSet();
  }
}

void GameOver::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void GameOver::Start() {
  instance = this;
  engine::Screen::sleepTimeout(engine::Screen::kNeverSleep);
  engine::Time::timeScale(1);
  if (StarObject) {
    if (auto* display = StarObject->GetComponent<levelstars>()) {
      // levelstars reads these fields once, in its Start, so they are set before the object is
      // activated. Its index is 0-based: level 5 becomes 4, and a level of 0 is treated as level
      // 1.
      display->lev = std::max(levelNum, 1) - 1;
      display->ParkingModeLevels = CurrentMode == 2;
    }
    StarObject->SetActive(true);
  }
  DataManager* dm = data_.get();
  if (!dm) return;
  if (totalEarningText) totalEarningText->text(std::to_string(dm->TotalEarningGetSet()));
  bool parking = CurrentMode == 2;
  const char* modeName = parking ? "ParkingMode" : "MissionMode";
  // Stars are held to 1..3 and stored one lower, so three stars are saved as 2 and levelstars
  // lights indices 0, 1 and 2.
  int stars = std::clamp(dm->StarsGetSet(), 1, 3);
  std::string starKey =
      (parking ? "LevelStarParking" : "LevelStar") + std::to_string(std::max(levelNum, 1) - 1);

  if (dm->GameOverStatusGetSet() == "LevelCompleted") {
    dm->FirstTimeGotoGameplayGetSet(1);
    int levels = parking ? kParkingLevels : kMissionLevels;
    // Frontier and completion are read before anything below changes them, so the tests that
    // follow see the state the run was played in.
    int frontier = parking ? dm->UnlockLevelParkingGetSet() : dm->UnlockLevelGetSet();
    int allComplete = parking ? dm->CheckAllLevelsCompleteParkingGetSet() : dm->CheckAllLevelCompleteGetSet();
    // Only a first clear moves the unlock bar. With the frontier at 7, clearing level 7 counts and
    // the frontier becomes 8, so a replay of 7 does not. On the last level the frontier cannot
    // move, and the completion flag stops replays instead.
    bool advance = levelNum >= frontier && allComplete == 0;
    if (advance) dm->CheckLevelCompleteNumGetSet(dm->CheckLevelCompleteNumGetSet() + 1);
    CheckCurrentUnlockingTurn(advance);
    if (levelNum < levels) {
      if (levelNum >= frontier) {
        if (parking) {
          dm->UnlockLevelParkingGetSet(frontier + 1);
        } else {
          dm->UnlockLevelGetSet(frontier + 1);
          // The hub's own copy of the player's level follows the Mission frontier only; Parking
          // leaves it alone.
          if (RemoteValues* hub = Hub()) hub->User_Current_Level = frontier + 1;
          // Clearing Mission level 5 for the first time opens Free mode, and level 10 opens
          // Parking. If videos have already unlocked the mode, neither the panel nor the flag is
          // touched.
          if (levelNum == 5 && dm->FreeModeUnlockGetSet() == 0) {
            OpenModeUnlockPanel(true);
            dm->FreeModeUnlockGetSet(1);
          }
          if (levelNum == 10 && dm->ParkingModeUnlockGetSet() == 0) {
            OpenModeUnlockPanel(false);
            dm->ParkingModeUnlockGetSet(1);
          }
        }
      }
    } else if (parking) {
      dm->CheckAllLevelsCompleteParkingGetSet(1);
    } else {
      // This flag, not a higher frontier, marks the career as finished, and it is what lets the
      // mode screen show 100%.
      dm->CheckAllLevelCompleteGetSet(1);
    }
    engine::PlayerPrefs::SetInt(starKey, stars - 1);
    engine::PlayerPrefs::Save();
    if (RemoteValues* hub = Hub())
      hub->LogLevelCompleteSuccessful(modeName, levelNum, static_cast<float>(dm->LevelEarningGetSet()));
    if (levelComplete) levelComplete->SetActive(true);
  } else if (dm->GameOverStatusGetSet() == "Crash") {
    // A crash draws the bar where it last stood, without adding a step.
    CheckCurrentUnlockingTurn(false);
    if (levelFailed) levelFailed->SetActive(true);
    if (nextButton) nextButton->SetActive(false);
    engine::PlayerPrefs::SetInt(starKey, stars - 1);
    engine::PlayerPrefs::Save();
    if (RemoteValues* hub = Hub())
      hub->LogLevelCompleteFailed(modeName, levelNum, static_cast<float>(dm->LevelEarningGetSet()));
  }

  startBalance_ = dm->TotalEarningGetSet();
  // A negative earning counts as 0, so a run cannot lower the balance.
  int64_t earning = std::max(0, dm->LevelEarningGetSet());
  counterLevelEarning = counterNetEarning = currentDisplayScoreDownNet = earning;
  // The target is an absolute balance: 1200 at the start plus 500 earned gives 1700. Writing it
  // twice therefore credits the coins once.
  counterTotalEarning = earning + startBalance_;
  currentDisplayScore2 = 0;
  currentDisplayScoreTotalEarning = static_cast<double>(startBalance_);
  counterSpeed = SpeedFor(earning);
  StartRoutine(NetCountUp());
  if (watchVideoBtnEarningText) watchVideoBtnEarningText->text(std::to_string(counterNetEarning * 2));

  // A trial run with a picked truck ends here: the player's own choice comes back.
  if (engine::PlayerPrefs::GetInt("isRandomPlaneTry", 0) == 1) {
    // The flag is cleared so the restore happens once. If no earlier choice was saved, the current
    // vehicle stays.
    engine::PlayerPrefs::SetInt("isRandomPlaneTry", 0);
    engine::PlayerPrefs::Save();
    dm->CurrentVehicleGetSet(
        engine::PlayerPrefs::GetInt("SavePreviousPlaneValue", dm->CurrentVehicleGetSet()));
  }

  if (RemoteValues* hub = Hub()) {
    hub->Show_GameComplete_Banner_Ad();
    hub->Show_GameOver_SquareBanner_Ad();
  }
  engine::Handle<GameOver> self = this;
  Invoke("GameOverStartInterstitial", 0.3f, [] {
    if (RemoteValues* hub = Hub()) hub->GameOverStart_Interstitial_Ad();
  });
  // Runs a second after the interstitial request, and the handle is tested because the screen may
  // be gone by then.
  Invoke("RateUs", 1.3f, [self] {
    if (self && self->data_)
      if (RemoteValues* hub = Hub()) hub->RateUs(self->data_->CurrentLevelGetSet());
  });
}

void GameOver::Update() {
  // Until the balance is committed the label belongs to TotalCountUp; afterwards it follows the
  // stored balance, including changes made elsewhere.
  if (totalearningsetbool && totalEarningText && data_)
    totalEarningText->text(std::to_string(data_->TotalEarningGetSet()));
}

void GameOver::CountSounds(bool on) {
  // Starting depends on which panel is active, but stopping covers both sounds, so none is left
  // running if the panels change in between.
  for (auto* s : {&netEarningSound, &netEarningSoundFail}) {
    if (!*s) continue;
    // Each sound sits on its own panel; only the panel on show counts audibly.
    if (on && (*s)->gameObject()->activeInHierarchy())
      (*s)->Play();
    else if (!on)
      (*s)->Stop();
  }
}

void GameOver::ShowNet(int64_t value) {
  std::string text = std::to_string(value);
  if (netEarningText) netEarningText->text(text);
  if (netEarningTextFail) netEarningTextFail->text(text);
}

// The end step runs once the display reaches the target, also when there is no distance to
// cover (a run that earned nothing), so the screen always ends with its buttons.
engine::Routine GameOver::NetCountUp() {
  co_await engine::Wait(0.1);
  CountSounds(true);
  while (currentDisplayScore2 < static_cast<double>(counterNetEarning)) {
    // The clamp keeps the last frame from passing the target. An earning of 1500 at speed 1000
    // takes about 1.5 seconds.
    currentDisplayScore2 = std::clamp(currentDisplayScore2 + engine::Time::deltaTime() * counterSpeed, 0.0,
                                      static_cast<double>(counterNetEarning));
    std::string text = Whole(currentDisplayScore2);
    if (netEarningText) netEarningText->text(text);
    if (netEarningTextFail) netEarningTextFail->text(text);
    // Leaves in the frame the target is reached, so the end step does not wait for another one.
    if (currentDisplayScore2 >= static_cast<double>(counterNetEarning)) break;
    co_await engine::NextFrame();
  }
  // Writes the exact integer over the rounded running text, and shows the 0 of a run that earned
  // nothing.
  ShowNet(counterNetEarning);
  CountSounds(false);
  // A completed run stops here: DoDoubleReward or NoThanksDoubleReward starts the total, because
  // the target is not settled until the player has chosen.
  if (!completed()) StartTotalCountUp();
}

void GameOver::StartTotalCountUp() {
  // Several paths lead here; the first one wins. The same flag makes DoDoubleReward refuse a late
  // reward.
  if (totalStarted_) return;
  totalStarted_ = true;
  StartRoutine(TotalCountUp());
}

engine::Routine GameOver::TotalCountUp() {
  co_await engine::Wait(0.1);
  CountSounds(true);
  if (animatedCoin) animatedCoin->SetActive(true);
  // The target can be copied once, since DoDoubleReward no longer changes it after totalStarted_
  // is set.
  auto target = static_cast<double>(counterTotalEarning);
  while (currentDisplayScoreTotalEarning < target) {
    currentDisplayScoreTotalEarning =
        std::clamp(currentDisplayScoreTotalEarning + engine::Time::deltaTime() * counterSpeed, 0.0, target);
    if (totalEarningText) totalEarningText->text(Whole(currentDisplayScoreTotalEarning));
    if (currentDisplayScoreTotalEarning >= target) break;
    co_await engine::NextFrame();
  }
  CountSounds(false);
  if (animatedCoin) animatedCoin->SetActive(false);
  // The balance is written before the buttons appear, so leaving through them cannot lose the
  // run's coins. Setting it also hands the label over to Update, which shows the exact number.
  CommitBalance(counterTotalEarning);
  if (BtnsParent) BtnsParent->SetActive(true);
  if (watchVideoSkipedBtn) watchVideoSkipedBtn->gameObject()->SetActive(true);
}

void GameOver::CommitBalance(int64_t balance) {
  if (data_) data_->TotalEarningGetSet(ToInt(balance));
  totalearningsetbool = true;
}

// ---- doubled reward and skip ------------------------------------------------------------

void GameOver::DoubleRewardFunction() {
  PlayClickSound();
  // Disabled before the ad is asked for, so a second tap cannot request another one.
  if (WatchVideoButton) WatchVideoButton->interactable(false);
  if (!Online()) return;
  engine::Handle<GameOver> self = this;
  if (RemoteValues* hub = Hub())
    hub->MissionComplete2xReward_Rewarded_Ad([self] {
      if (self) self->DoDoubleReward();
    });
}

void GameOver::DoDoubleReward() {
  // Once the total is counting the coins are decided: a late reward doubles nothing.
  if (totalStarted_ || !data_) return;
  // The speed must come first. With 1500 earned and a factor of 2 it is 2 * 1000 = 2000, and the
  // 3000 coins take the same 1.5 seconds; after the multiplication below, SpeedFor(3000) would
  // give 2500 and the speed would be 5000.
  SetCounterSpeed(static_cast<float>(howMuchDouble));
  counterNetEarning *= howMuchDouble;
  currentDisplayScoreDownNet = counterNetEarning;
  // From the balance the screen started with: coins an unlock video already committed are
  // this run's, not more.
  counterTotalEarning =
      startBalance_ + static_cast<int64_t>(howMuchDouble) * std::max(0, data_->LevelEarningGetSet());
  // Shows the multiplied earning at once; only the total is animated from here.
  ShowNet(counterNetEarning);
  if (WatchVideoButton) WatchVideoButton->gameObject()->SetActive(false);
  if (NoThanksWatchVideo) NoThanksWatchVideo->SetActive(false);
  StartTotalCountUp();
}

void GameOver::NoThanksDoubleReward() {
  PlayClickSound();
  if (WatchVideoButton) WatchVideoButton->gameObject()->SetActive(false);
  if (NoThanksWatchVideo) NoThanksWatchVideo->SetActive(false);
  // The target stays as Start set it, the opening balance plus the plain earning.
  StartTotalCountUp();
}

void GameOver::SkipMissionFunction() {
  PlayClickSound();
  if (watchVideoSkipedBtn) watchVideoSkipedBtn->interactable(false);
  if (!Online()) return;
  if (data_) data_->RewardStringGetSet("SkipMission");
  engine::Handle<GameOver> self = this;
  if (RemoteValues* hub = Hub())
    hub->SkipMissionGameFailed_Rewarded_Ad([self] {
      if (self) self->DoSkipMission();
    });
}

// Turns the failed screen into one the player can go on from: the Next button, hidden after a
// crash, comes back, and progress moves as for a cleared level. The unlock bar gets no step.
void GameOver::DoSkipMission() {
  if (levelFailedText) levelFailedText->SetActive(false);
  if (levelSkipedText) levelSkipedText->SetActive(true);
  if (watchVideoSkipedBtn) watchVideoSkipedBtn->gameObject()->SetActive(false);
  if (nextButton) nextButton->SetActive(true);
  if (SkippedPopUp) SkippedPopUp->SetActive(true);
  DataManager* dm = data_.get();
  if (!dm) return;
  int level = dm->CurrentLevelGetSet();
  if (CurrentMode == 2) {
    // The last level sets the completion flag; this test is the same as level >= kParkingLevels.
    // Below it, only a level at or past the frontier opens the next one, so skipping an old level
    // changes nothing.
    if (level > kParkingLevels - 1)
      dm->CheckAllLevelsCompleteParkingGetSet(1);
    else if (level >= dm->UnlockLevelParkingGetSet())
      dm->UnlockLevelParkingGetSet(dm->UnlockLevelParkingGetSet() + 1);
  } else {
    if (level >= kMissionLevels)
      dm->CheckAllLevelCompleteGetSet(1);
    else if (level >= dm->UnlockLevelGetSet())
      dm->UnlockLevelGetSet(dm->UnlockLevelGetSet() + 1);
  }
}

// ---- mode-unlock panel ------------------------------------------------------------------

void GameOver::OpenModeUnlockPanel(bool freeMode) {
  if (ModeUnlockPanel) ModeUnlockPanel->SetActive(true);
  if (ParticleForUnlockPanel) ParticleForUnlockPanel->SetActive(true);
  // The two icon and text pairs share one panel, so one pair is switched on and the other off in
  // the same call.
  if (ModeUnlockPanelFreeIcon) ModeUnlockPanelFreeIcon->SetActive(freeMode);
  if (ModeUnlockPanelFreeText) ModeUnlockPanelFreeText->SetActive(freeMode);
  if (ModeUnlockPanelParkingIcon) ModeUnlockPanelParkingIcon->SetActive(!freeMode);
  if (ModeUnlockPanelParkingText) ModeUnlockPanelParkingText->SetActive(!freeMode);
}

void GameOver::ModeUnlockPanelOff() {
  PlayClickSound();
  if (ModeUnlockPanel) ModeUnlockPanel->SetActive(false);
  if (ParticleForUnlockPanel) ParticleForUnlockPanel->SetActive(false);
}

void GameOver::settingBtn() {
  PlayClickSound();
  if (settingPanel) settingPanel->SetActive(true);
}

// ---- navigation -------------------------------------------------------------------------

void GameOver::Leave(const char* scene) {
  // Set here but tested by the callers, so a new button that uses Leave needs its own check of
  // leaving_ first.
  leaving_ = true;
  if (RemoteValues* hub = Hub()) {
    hub->Hide_All_Banner_Ad();
    hub->Hide_All_SquareBanner_Ad();
  }
  if (loadingSimp) loadingSimp->SetActive(true);
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(scene);
  else
    engine::SceneManager::LoadScene(scene);
}

void GameOver::NextBtnFun() {
  PlayClickSound();
  if (leaving_ || !data_) return;
  DataManager& dm = *data_;
  RemoteValues* hub = Hub();
  engine::AudioListener::pause(false);
  if (hub && completed()) hub->LogGameCompleteNext();
  int levels = CurrentMode == 2 ? kParkingLevels : kMissionLevels;
  int level = dm.CurrentLevelGetSet();
  // At Mission level 20 or Parking level 10 there is no next level, so the stored level is left as
  // it is.
  if (level >= levels) {
    // The career's last level: back to the main menu, with no interstitial.
    dm.CheckMenuOrVehicleSelcGetSet(0);
    Leave("Vehicle Selection");
    return;
  }
  // Stored before leaving, since the scene loaded next works from it. The detour through "Vehicle
  // Selection" below keeps the raised level too.
  dm.CurrentLevelGetSet(level + 1);
  if (hub && hub->IsCoreGameplayLoop) {
    dm.CheckMenuOrVehicleSelcGetSet(0);
    hub->GameOverNextToGarage_Interstitial_Ad();
    Leave("Vehicle Selection");
    return;
  }
  if (hub) hub->GameOverNext_Interstitial_Ad();
  Leave(CurrentMode == 2 ? "GamePlayParking" : "Game Play");
}

void GameOver::RestartBtnFun() {
  PlayClickSound();
  if (leaving_) return;
  engine::AudioListener::pause(false);
  if (RemoteValues* hub = Hub()) {
    if (completed()) {
      hub->LogGameCompleteRestart();
      hub->GameCompleteRestart_Interstitial_Ad();
    } else {
      hub->LogGameFailedRestart();
      hub->GameFailedRestart_Interstitial_Ad();
    }
  }
  // The stored level is untouched, so the same one is played again.
  Leave(CurrentMode == 2 ? "GamePlayParking" : "Game Play");
}

namespace {
// Home, Garage and Level Selection all lead to "Vehicle Selection"; they differ in the panel
// it opens on (-1: as it was).
void LeaveToMenus(GameOver& screen, DataManager* dm, int menuPanel) {
  // A negative menuPanel keeps the stored value, such as the 1 written when an unlock panel was
  // shown.
  if (dm && menuPanel >= 0) dm->CheckMenuOrVehicleSelcGetSet(menuPanel);
  if (RemoteValues* hub = Hub()) {
    if (screen.completed())
      hub->LogGameCompleteHome();
    else
      hub->LogGameFailedHome();
    hub->GameOverHome_Interstitial_Ad();
  }
}
}  // namespace

void GameOver::HomeBtnFun() {
  PlayClickSound();
  if (leaving_) return;
  // This stores the panel, logs and asks for the interstitial; the scene change itself is left to
  // Leave.
  LeaveToMenus(*this, data_.get(), 0);
  Leave("Vehicle Selection");
}

void GameOver::GarageBtnFun() {
  PlayClickSound();
  if (leaving_) return;
  LeaveToMenus(*this, data_.get(), 1);
  Leave("Vehicle Selection");
}

void GameOver::LevelSelectionBtnFun() {
  PlayClickSound();
  if (leaving_) return;
  // -1 leaves the choice of panel as stored, unlike Home, which sets 0, and Garage, which sets 1.
  LeaveToMenus(*this, data_.get(), -1);
  Leave("Vehicle Selection");
}

void GameOver::DriveBtnSceneLoad() {
  if (completed())
    NextBtnFun();
  else
    RestartBtnFun();
}

// ---- unlock bar -------------------------------------------------------------------------

void GameOver::CheckCurrentUnlockingTurn(bool BarFill) {
  DataManager* dm = data_.get();
  if (!dm) return;
  // A turn of 1 means tankers, another value trucks. If all 4 tankers or all 8 trucks are owned,
  // the turn passes to the other kind before the bar is drawn, so progress goes towards something
  // still to be won where there is such a vehicle.
  if (dm->NowTurnTruckOrTankerGetSet() == 1) {
    bool allOwned = true;
    for (int k = 1; k <= 4; ++k)
      allOwned = allOwned && dm->GetTankerUnlocked(k);
    if (allOwned) dm->NowTurnTruckOrTankerGetSet(0);
  } else {
    bool allOwned = true;
    for (int k = 1; k <= 8; ++k)
      allOwned = allOwned && dm->GetVehicleUnlocked(k);
    if (allOwned) dm->NowTurnTruckOrTankerGetSet(1);
  }
  CheckTruckForUnlock(BarFill);
}

template <class Icons, class Black>
void GameOver::DrawBarFor(Icons& icons, Black& black, int target) {
  // Hides the whole set first so that only the target stays visible. target is a 0-based index and
  // must not be negative; the caller returns earlier when nothing is left to unlock.
  for (auto& icon : icons)
    if (icon) icon->SetActive(false);
  for (auto& b : black)
    if (b) b->gameObject()->SetActive(false);
  auto index = static_cast<size_t>(target);
  if (icons[index]) icons[index]->SetActive(true);
  if (engine::Image* overlay = black[index].get()) {
    overlay->gameObject()->SetActive(true);
    // The fill is put back to its earlier value before the tween starts, so the player sees the
    // progress of this run. Without a new step both values are equal and nothing moves.
    overlay->fillAmount(lastImageFill);
    engine::Tween::Fill(overlay, currentImageFill, 1.0f);
  }
  if (PlaneRewardBar) {
    PlaneRewardBar->fillAmount(lastBarFill);
    engine::Tween::Fill(PlaneRewardBar.get(), currentBarFill, 1.0f);
  }
}

void GameOver::CheckTruckForUnlock(bool BarFill) {
  DataManager* dm = data_.get();
  if (!dm) return;
  if (BarFill) {
    int step = dm->RepeatcomUnlockPercentageGetSet();
    // Steps 0 to 2 pick their own row, and any other stored value falls to row 3, so the index
    // stays in range. Step 1 uses row 1 and stores 2 for the next time.
    const UnlockQuarterStep& row = kUnlockQuarterSteps[step >= 0 && step <= 2 ? step : 3];
    lastPercentage = row.lastPercentage;
    currentPercentage = row.currentPercentage;
    lastImageFill = row.lastImageFill;
    currentImageFill = row.currentImageFill;
    lastBarFill = row.lastBarFill;
    currentBarFill = row.currentBarFill;
    bool full = row.currentPercentage == 100;
    // A full bar stores the starting values for the next vehicle, while the members keep the full
    // ones, so this screen still animates to 100%.
    dm->RepeatcomUnlockPercentageGetSet(full ? 0 : (step >= 0 && step <= 2 ? step : 3) + 1);
    dm->GameoverUnlockLastPercentageGetSet(full ? 0 : row.currentPercentage);
    dm->GameoverUnlockLastImageFillGetSet(full ? 1.0f : row.currentImageFill);
    dm->GameoverUnlockLastBarFillGetSet(full ? 0.0f : row.currentBarFill);
  } else {
    // Last and current are equal here. Since a full bar is stored as 0, a run without a step does
    // not reach the unlock below again.
    lastPercentage = currentPercentage = dm->GameoverUnlockLastPercentageGetSet();
    lastImageFill = currentImageFill = dm->GameoverUnlockLastImageFillGetSet();
    lastBarFill = currentBarFill = dm->GameoverUnlockLastBarFillGetSet();
  }
  if (unlockPercentageText) unlockPercentageText->text(std::to_string(currentPercentage) + "%");

  bool tankers = dm->NowTurnTruckOrTankerGetSet() == 1;
  int count = tankers ? 4 : 8;
  int target = -1;
  // Finds the first vehicle not yet owned. k is 1-based and target 0-based: with trucks 1 and 2
  // owned, k stops at 3 and target is 2, the index of its icon.
  for (int k = 1; k <= count && target < 0; ++k)
    if (!(tankers ? dm->GetTankerUnlocked(k) : dm->GetVehicleUnlocked(k))) target = k - 1;
  if (target < 0) {
    // Every vehicle of this kind is owned: the last icon, and a full bar.
    if (tankers && TankersIcon[3]) TankersIcon[3]->SetActive(true);
    if (!tankers && TrucksIcon[7]) TrucksIcon[7]->SetActive(true);
    if (PlaneRewardBar) PlaneRewardBar->fillAmount(1);
    return;
  }
  if (tankers)
    DrawBarFor(TankersIcon, TankersBlackIcon, target);
  else
    DrawBarFor(TrucksIcon, TrucksBlackIcon, target);
  // Anything below 100 only redraws the bar; what follows hands the vehicle over.
  if (currentPercentage != 100) return;
  if (tankers) {
    StartRoutine(ShowUnlockPanelTanker(target));
    // Ownership is stored now, not when the panel opens, so leaving early does not lose it. The
    // pref takes the 1-based number, while the value stored next is the 0-based index.
    dm->SetTankerPref(target + 1, 1);
    dm->NowCurrentUnlockTankerGetSet(target);
    dm->SelectionTruckOrTankerGetSet(1);
    // The turn goes to the other kind after an unlock, so trucks and tankers alternate until one
    // kind is complete.
    dm->NowTurnTruckOrTankerGetSet(0);
  } else {
    StartRoutine(ShowUnlockPanelTruck(target));
    dm->SetVehiclePref(target + 1, 1);
    dm->NowCurrentUnlockVehicleGetSet(target);
    dm->SelectionTruckOrTankerGetSet(0);
    dm->NowTurnTruckOrTankerGetSet(1);
  }
}

engine::Routine GameOver::ShowUnlockPanelTruck(int num) {
  // The wait leaves the bar time to be seen before the panel covers the screen.
  co_await engine::Wait(2);
  if (RemoteValues* hub = Hub()) hub->Hide_All_SquareBanner_Ad();
  if (SoundManager::instance) SoundManager::instance->PlaySuccess();
  if (TruckUnlockPanel) TruckUnlockPanel->SetActive(true);
  // num is the 0-based target. Both kinds share this panel, so the tanker icons are switched off
  // as well.
  for (size_t i = 0; i < TrucksIconInPanel.size(); ++i)
    if (TrucksIconInPanel[i]) TrucksIconInPanel[i]->SetActive(static_cast<int>(i) == num);
  for (auto& icon : TankersIconInPanel)
    if (icon) icon->SetActive(false);
  if (ParticleForUnlockPanel) ParticleForUnlockPanel->SetActive(true);
  if (data_) {
    data_->CheckUnlockInGameOverGetSet(1);
    // Makes "Vehicle Selection" open as from the Garage button, unless a later button stores
    // another value, as Home does.
    data_->CheckMenuOrVehicleSelcGetSet(1);
  }
}

// The tanker counterpart of ShowUnlockPanelTruck: num picks among the tanker icons and the truck
// icons are hidden.
engine::Routine GameOver::ShowUnlockPanelTanker(int num) {
  co_await engine::Wait(2);
  if (RemoteValues* hub = Hub()) hub->Hide_All_SquareBanner_Ad();
  if (SoundManager::instance) SoundManager::instance->PlaySuccess();
  if (TruckUnlockPanel) TruckUnlockPanel->SetActive(true);
  for (size_t i = 0; i < TankersIconInPanel.size(); ++i)
    if (TankersIconInPanel[i]) TankersIconInPanel[i]->SetActive(static_cast<int>(i) == num);
  for (auto& icon : TrucksIconInPanel)
    if (icon) icon->SetActive(false);
  if (ParticleForUnlockPanel) ParticleForUnlockPanel->SetActive(true);
  if (data_) {
    data_->CheckUnlockInGameOverGetSet(1);
    data_->CheckMenuOrVehicleSelcGetSet(1);
  }
}

void GameOver::WatchVideoUnlockPanel() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->LogGameCompleteHome();
  if (!Online()) return;
  // The run's coins are credited now: the player may leave before the count-up ends.
  CommitBalance(counterTotalEarning);
  // The balance just written is the same absolute figure TotalCountUp writes, so a count still
  // running adds nothing more.
  if (data_) data_->RewardStringGetSet("GameOverUnlock");
  engine::Handle<GameOver> self = this;
  if (RemoteValues* hub = Hub())
    hub->DirectControlled_Rewarded_Ad(
        [self] {
          if (self) self->DoWatchVideoUnlockPanel();
        },
        "Gameover_Unlock_Truck");
}

void GameOver::DoWatchVideoUnlockPanel() {
  // The reward can arrive after another button has begun a load; that load then stands.
  if (leaving_) return;
  if (RemoteValues* hub = Hub()) hub->Hide_All_Banner_Ad();
  leaving_ = true;
  if (loadingSimp) loadingSimp->SetActive(true);
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel("Vehicle Selection");
  else
    engine::SceneManager::LoadScene("Vehicle Selection");
}

void GameOver::NoThanksUnlockPanel() {
  PlayClickSound();
  // Brings back the square banner that was hidden when the unlock panel opened.
  if (RemoteValues* hub = Hub()) hub->Show_GameOver_SquareBanner_Ad();
  if (TruckUnlockPanel) TruckUnlockPanel->SetActive(false);
  if (ParticleForUnlockPanel) ParticleForUnlockPanel->SetActive(false);
}

// ---- try-a-truck ------------------------------------------------------------------------

void GameOver::TryNewPlane() {
  PlayClickSound();
  if (!Online() || !data_) return;
  // One vehicle not owned is enough to ask for the ad, and the return keeps it to a single
  // request. If numbers 1 to 10 are all owned, the loop runs out and the button is hidden.
  for (int k = 1; k <= 10; ++k) {
    if (data_->GetVehicleUnlocked(k)) continue;
    engine::Handle<GameOver> self = this;
    if (RemoteValues* hub = Hub())
      hub->TryCarVideo_Rewarded_Ad([self] {
        if (self) self->DoTryNewPlane();
      });
    return;
  }
  if (TryPlaneBtn) TryPlaneBtn->SetActive(false);
}

void GameOver::DoTryNewPlane() {
  // The square banners are hidden before the panel opens, as with the unlock panels.
  if (RemoteValues* hub = Hub()) hub->Hide_All_SquareBanner_Ad();
  if (TryPlanePanel) TryPlanePanel->SetActive(true);
}

}  // namespace game
