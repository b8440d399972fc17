// The results screen ("Game Over") of every Mission and Parking run: it advances the career,
// records the level's stars, reports the outcome, counts the earning up and credits it, offers
// the doubled reward (or a skip of a failed level) for a video, and routes on. It also hosts
// the vehicle unlock bar (a quarter per first-time frontier completion, a vehicle per four),
// the vehicle-unlocked panel and the try-a-truck offer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {
class AudioSource;
}

namespace game {

class DataManager;

// One row of the unlock bar's quarter steps.
struct UnlockQuarterStep {
  int lastPercentage, currentPercentage;
  float lastImageFill, currentImageFill;  // the dark overlay on the target's icon
  float lastBarFill, currentBarFill;
};
inline constexpr UnlockQuarterStep kUnlockQuarterSteps[] = {
    {0, 25, 1.00f, 0.84f, 0.00f, 0.24f},
    {25, 50, 0.84f, 0.54f, 0.24f, 0.54f},
    {50, 75, 0.54f, 0.24f, 0.54f, 0.84f},
    {75, 100, 0.24f, 0.00f, 0.84f, 1.00f},
};

class GameOver : public engine::Component {
 public:
  static engine::Handle<GameOver> instance;

  // ---- state ----
  int levelNum = 1;
  int CurrentMode = 0;
  // Coin amounts are whole numbers: summed in 64 bits so no coin is lost at any balance.
  int64_t counterLevelEarning = 0, counterNetEarning = 0, counterTotalEarning = 0;
  double currentDisplayScore2 = 0;             // what the net count-up shows
  double currentDisplayScoreTotalEarning = 0;  // what the total count-up shows
  int64_t currentDisplayScoreDownNet = 0;
  float counterSpeed = 1000;  // coins per second
  int howMuchDouble = 2;
  bool totalearningsetbool = false;

  // ---- screen ----
  engine::Handle<engine::GameObject> levelComplete, levelFailed, nextButton, BtnsParent, loadingSimp;
  engine::Handle<engine::Text> netEarningText, netEarningTextFail, totalEarningText;
  // The looping count sound on each of the two net labels.
  engine::Handle<engine::AudioSource> netEarningSound, netEarningSoundFail;
  engine::Handle<engine::GameObject> animatedCoin, StarObject;
  engine::Handle<engine::Button> WatchVideoButton;
  engine::Handle<engine::Text> watchVideoBtnEarningText;
  engine::Handle<engine::GameObject> NoThanksWatchVideo;
  engine::Handle<engine::Button> watchVideoSkipedBtn;
  engine::Handle<engine::GameObject> levelFailedText, levelSkipedText, SkippedPopUp;
  engine::Handle<engine::GameObject> ModeUnlockPanel, ModeUnlockPanelFreeIcon, ModeUnlockPanelParkingIcon,
      ModeUnlockPanelFreeText, ModeUnlockPanelParkingText, ParticleForUnlockPanel;
  engine::Handle<engine::GameObject> settingPanel;

  // ---- unlock bar and try-a-truck ----
  int lastPercentage = 0, currentPercentage = 0;
  float lastImageFill = 1, currentImageFill = 1, lastBarFill = 0, currentBarFill = 0;
  std::array<engine::Handle<engine::GameObject>, 8> TrucksIcon, TrucksIconInPanel;
  std::array<engine::Handle<engine::Image>, 8> TrucksBlackIcon;
  std::array<engine::Handle<engine::GameObject>, 4> TankersIcon, TankersIconInPanel;
  std::array<engine::Handle<engine::Image>, 4> TankersBlackIcon;
  engine::Handle<engine::Image> PlaneRewardBar;
  engine::Handle<engine::Text> unlockPercentageText;
  engine::Handle<engine::GameObject> TruckUnlockPanel, TryPlaneBtn, TryPlanePanel;

  // ---- buttons ----
  void NextBtnFun();
  void RestartBtnFun();
  void HomeBtnFun();
  void GarageBtnFun();
  void LevelSelectionBtnFun();
  void DoubleRewardFunction();
  void NoThanksDoubleReward();
  void SkipMissionFunction();
  void ModeUnlockPanelOff();
  void settingBtn();
  void WatchVideoUnlockPanel();
  void NoThanksUnlockPanel();
  void TryNewPlane();
  // Called by the try-a-truck panel: the next level after a completed run, else a restart.
  void DriveBtnSceneLoad();

  // ---- reward callbacks ----
  void DoDoubleReward();
  void DoSkipMission();
  void DoWatchVideoUnlockPanel();
  void DoTryNewPlane();

  // ---- unlock bar ----
  void CheckCurrentUnlockingTurn(bool BarFill);
  void CheckTruckForUnlock(bool BarFill);

  // Coins per second for an earning: the count-up takes about two seconds at most.
  static float SpeedFor(int64_t earning);
  void SetCounterSpeed(float addspeed);
  bool completed() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine NetCountUp();
  engine::Routine TotalCountUp();
  engine::Routine ShowUnlockPanelTruck(int num);
  engine::Routine ShowUnlockPanelTanker(int num);
  void StartTotalCountUp();
  void OpenModeUnlockPanel(bool freeMode);
  void CountSounds(bool on);
  void ShowNet(int64_t value);
  void Leave(const char* scene);
  void AdvanceFrontier(bool toNextLevel);
  void CommitBalance(int64_t balance);
  template <class Icons, class Black>
  void DrawBarFor(Icons& icons, Black& black, int target);

  engine::Handle<DataManager> data_;
  int64_t startBalance_ = 0;  // the balance before this run's coins, read once at start
  bool totalStarted_ = false;
  bool leaving_ = false;
};

}  // namespace game
