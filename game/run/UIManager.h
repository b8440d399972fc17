// The gameplay HUD and the judge of a run: the Mission countdown, the run's coins, the
// refuelling bar, the in-run buttons, and, when the run ends, its one outcome: stars and
// earning from the remaining time, the stored outcome record and the scene that follows.
//
// The truck, the level and the cutscenes report in through the flags below, which keep the
// names the rest of the game uses; the per-frame work is one switch over the run's phase.
// The first decision wins: once a failure is pending a finish is ignored, and once a
// completion has begun no failure counts, so a run stores exactly one outcome and makes
// exactly one scene change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/run/RunChoices.h"

namespace engine {
class Rigidbody;
}
namespace kit {
class VehicleController;
}

namespace game {

class GamePlayManager;
class FreeModeMissionNo;

enum class RunPhase {
  kIntro,        // before the controls come on (the opening cutscene, the free-mode start)
  kCountdown,    // Mission driving: the level's clock runs down
  kDriving,      // Parking and Free driving: no clock
  kFailPending,  // a failure is decided; it is stored 2 s later
  kComplete,     // a completion is decided; it is stored when the level says so
  kLeaving,      // the outcome is stored and the next scene is on its way
};
const char* RunPhaseName(RunPhase phase);

// The decided outcome, in the words of the stored record.
enum class RunOutcome { kNone, kCompleted, kFailed };

class UIManager : public engine::Component {
 public:
  static engine::Handle<UIManager> instance;

  // ---- panels and texts (scene data) ----
  engine::Handle<engine::GameObject> pauseMenu, loadingSimp, loading;
  engine::Handle<engine::Text> timeText;  // its parent is the timer widget
  // 0 completed, 1 failed, 2 failed by a prop.
  std::vector<engine::Handle<engine::GameObject>> comFailTextImage;
  std::vector<engine::Handle<engine::GameObject>> controls;
  engine::Handle<engine::GameObject> EnigneOnHover;  // its parent is the engine button group
  engine::Handle<engine::Image> PetrolFillingBar;    // its parent is the refuelling panel
  engine::Handle<engine::Image> Radiobtn;
  std::string RadioOnSprite = "radio_on", RadioOffSprite = "radio_off";
  engine::Handle<engine::Text> GameplayCoinsText;
  engine::Handle<engine::GameObject> CoinsAnim;
  engine::Handle<engine::Image> _busHealthBar;  // traffic damage
  engine::Handle<engine::GameObject> damagePanel;
  engine::Handle<engine::Image> _FreeModeHealthBar;  // obstacle damage; its parent is its widget
  engine::Handle<engine::GameObject> HitScreenEffect;
  engine::Handle<engine::GameObject> ExtraCamForPauseWhenPlayerOff;
  engine::Handle<engine::GameObject> FinishShot;  // the camera shown with the completed text
  engine::Handle<engine::GameObject> LevelRestartImage, LevelRestartParticle;
  engine::Handle<engine::GameObject> TryTruckPanel, RandomTryBtn;
  engine::Handle<engine::GameObject> FreeCashPanel;

  // ---- free mode's mission offers (scene data) ----
  // The panel of the mission zone the truck stands in, with one icon per mission entry.
  engine::Handle<engine::GameObject> FreeModeMissionPanelNew;
  engine::Handle<engine::Text> FreeModeMissionPanelRewardText, FreeModeMissionPanelNameText;
  std::vector<engine::Handle<engine::GameObject>> FreeModeMissionPanelIcon;
  // The random offer, made every 35 s of free roaming.
  engine::Handle<engine::GameObject> FreeModeRandomMissionPanel;
  engine::Handle<engine::Text> FreeModeRandomMissionPanelRewardText, FreeModeRandomMissionPanelNameText;
  std::vector<engine::Handle<engine::GameObject>> FreeModeRandomMissionPanelIcon;
  // Shown when a free-mode mission pays: the coin effect and the particles.
  engine::Handle<engine::GameObject> CoinsAnimFreeModeReward, FreeModeRewardPartical;

  // Countdown of each Mission level in seconds, index = level - 1 (scene data).
  std::vector<float> LevelTime;
  // Per-level earnings, sized to the mode's levels and filled when the run starts.
  std::vector<int> threeStarEarning, twoStarEarning, oneStarEarning;

  engine::Handle<GamePlayManager> GameManager;
  engine::Handle<kit::VehicleController> driveCarController;
  engine::Handle<engine::Rigidbody> currentPlayerRigidbody;

  // ---- state ----
  float mytime = 0;
  float storeRemainingTime = 0;
  bool isGameCompleted = false, gameOver = false, deadDely = false, isPause = false, isComOrFail = false,
       checkfailtimeoff = false, checkparticleOn = false;
  int levelNum = 1;
  int earning = 0;
  GameMode CurrentMode = GameMode::Mission;
  int radioMusicNum = 0;
  // Free mode: the zone the truck stands in, the offer's clock and the offered level.
  engine::Handle<FreeModeMissionNo> _FreeModeMissionNo;
  float timeforshowRandomMission = 0;
  bool RandomMissionShow = false;
  int FreeModeRandomMissionNo = 0;
  static constexpr float kRandomMissionEvery = 35;  // seconds of free roaming per offer
  static constexpr float kRandomMissionRetry = 20;  // the clock after an offer the zone held back

  // ---- the run's phase and its one outcome ----
  RunPhase phase() const;
  RunOutcome decided() const { return decided_; }
  // A failure may begin: nothing is decided yet. Failure paths call this and stop when it
  // says no; a yes records the failure as the decision.
  bool BeginFailure();
  // A completion may begin: no failure is pending. The level's completion calls this.
  bool BeginCompletion();
  bool controlsHandedOver() const { return controlsOn_; }
  // The controls are the player's from now on (engine start, the parking opening's end,
  // the free-mode start): the level timer starts. Harmless twice.
  void ControlsHandedOver();

  // ---- button handlers ----
  void PauseBtnFun();
  void Resume();
  void Restart();
  void Home();
  void Yes();
  void No();
  void EngineOn();
  void BrakeDown();
  void BrakeUp();
  void HornBtn();
  void RadioOn();
  void SkipBtn() {}
  void FreeCashBtn();
  void FreeCashWatchVideoBtn();
  void FreeCashNoThanksBtn();
  // Free mode's offers: the zone panel's start button, the random offer's two buttons.
  void FreeModeMissionStart();
  void FreeModeRandomMissionAccept();
  void FreeModeRandomMissionDecline();
  // The try-a-truck offer: opened (the truck frozen where it is), declined, the video asked
  // for, the picked truck's restart of the run.
  void AutoOnTryTruckPanelBtn();
  void TryNewTuckNoThanksBtn();
  void TryNewPlane();
  void DoTryNewPlane();
  void TryTruckRestart();

  // ---- called by other objects ----
  void PickGiftPack();
  void PickTimer();
  void controlsOff();
  void controlsOn();
  // "{0:D2}:{1:D2}" of the minutes and seconds of the span (125.4 s reads "02:05").
  static std::string SetTimeSpan(float time);

  // The reward of the free-cash video: the balance gains 300 once.
  void DoFreeCash();
  // The truck drove into a mission zone / left it.
  void SetFreeModeMissionPanelThings(FreeModeMissionNo* zone);
  void LeftFreeModeMissionZone();
  // Pays a completed free-mode mission on the spot: the level's three-star earning plus the
  // coins picked up, once, and marks the list entry last started from the list panel done.
  void GiveRewardFreeMode();
  // The run is left for another scene: false when it already is (a second tap) or when an
  // outcome is decided (its own scene change is coming), so the run leaves once.
  bool LeaveRun();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Countdown();
  void RandomMissionOffer();
  void GameOverController();
  void StoreSuccess();
  void StoreFailure();
  void PendingFailure();
  void RefuelBar();
  void Delaydead();
  void EngineOff();
  void LeaveFor(const char* scene, float delay);
  void SwitchTrafficOff();
  void HideAllBanners();
  void ShowText(size_t index);
  void SetTruckActive(bool on);
  void SetKinematic(bool on);
  void SizeTables();
  float RemainingTimeOfLevel() const;

  RunOutcome decided_ = RunOutcome::kNone;
  bool controlsOn_ = false;
  bool stored_ = false;
  bool failureScheduled_ = false;
  bool freeModeMission_ = false;
  bool freeModeRewardPaid_ = false;
};

}  // namespace game
