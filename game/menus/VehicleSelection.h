// The "Vehicle Selection" scene's controller: the main-menu panel and the garage panel.
//
// The scene opens on the menu when "CheckMenuOrVehicleSelc" is 0 and on the garage when it
// is 1. In the garage the player browses the ten trucks, picks one of five tankers, buys
// locked vehicles with coins or unlocks them with rewarded videos, sees the card progress
// of the three card vehicles, and goes on to mode selection. Choices reach the next scene
// only through the stored keys written by TankerPanelOnFunc, Play1 and Play.
//
// Everything runs on the main thread. Every coin change goes through DataManager, so its
// cached balance and the store never disagree.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class CamRotate;
class DataManager;
class PlayerScriptOnSelection;

class VehicleSelection : public engine::Component {
 public:
  static engine::Handle<VehicleSelection> instance;

  static constexpr int kTrucks = 10;
  static constexpr int kTankers = 5;
  static constexpr int kSpecs = 4;
  // Indexes of the card vehicles: trucks 9 and 10, tanker 5. Cards unlock them, never coins
  // or videos.
  static constexpr int kTruck9 = 8, kTruck10 = 9, kTanker5 = 4;
  static constexpr float kCelebrationSpin = 200, kRestingSpin = 2;
  static constexpr const char* kTruckVideoPlacement = "Vehicle_Selection_WatchVideo _Unlock_Truck";
  static constexpr const char* kTankerVideoPlacement = "Vehicle_Selection_WatchVideo _Unlock_Tanker";
  static constexpr int kFreeCoins = 300;

  // ---- state ----
  engine::Handle<DataManager> DataMangr;
  int activeObjectIdx = 0;
  int activeObjectIdxforTanker = 0;
  bool isLocked_Player = false;

  // ---- scene data: models, prices, specs, names ----
  std::vector<engine::Handle<engine::GameObject>> playerList;  // truck models, truck order
  std::vector<engine::Handle<engine::GameObject>> TankerList;  // tanker models
  engine::Handle<PlayerScriptOnSelection> tankerPreview;       // shows one of TankerList
  std::vector<int> playerPrice;                                // coins per truck index
  std::vector<int> TankerPrice;                                // coins per tanker index
  std::vector<std::string> truckNames, tankerNames;
  // Bar fills 0..1 of each truck, as the content stores them.
  std::array<float, kSpecs> specCar1Value{}, specCar2Value{}, specCar3Value{}, specCar4Value{},
      specCar5Value{}, specCar6Value{}, specCar7Value{}, specCar8Value{}, specCar9Value{}, specCar10Value{};
  std::array<std::array<float, kSpecs>, kTrucks> specCarValueArray{};

  // ---- garage widgets ----
  std::array<engine::Handle<engine::Image>, kSpecs> specBars, specBarsforPanel;
  std::array<engine::Handle<engine::Text>, kSpecs> spectext, spectextforPanel;
  engine::Handle<engine::GameObject> truckUI;
  engine::Handle<engine::Button> leftButton_P, rightButton_P;
  engine::Handle<engine::Text> jeepCounterText, truckNameText;
  engine::Handle<engine::GameObject> selectButton, lockImage, GetItNowBtn, BuyBtnWatchVideo;
  engine::Handle<engine::GameObject> CardUnlockBtnTruck9, CardUnlockBtnTruck10;
  engine::Handle<engine::Text> Truck9CardUnlockCounter, Truck10CardUnlockCounter;
  engine::Handle<engine::Text> playerPriceText, watchVideoBtnText;
  engine::Handle<engine::GameObject> playerPriceTag;  // what carries playerPriceText (shown with it)
  engine::Handle<engine::GameObject> unloockDialogue_Player;
  engine::Handle<engine::Image> truckIconsImage;
  std::vector<engine::Color> truckIcons;  // generated art: each truck's paint stands for its picture
  engine::Handle<engine::Text> truckIconName, dialogPriceText, watchVideoBtnTextforPanel;

  engine::Handle<engine::GameObject> TankerUI;
  std::vector<engine::Handle<engine::GameObject>> TankerUIBtnHovers, TankerLockedIcon;
  engine::Handle<engine::GameObject> selectButtonTanker, BuyBtnCashTanker, BuyBtnWatchVideoTanker,
      CardUnlockBtnTanker5;
  engine::Handle<engine::Text> Tanker5CardUnlockCounter, TankerPriceText, watchVideoBtnTextTanker,
      tankerNameText;

  engine::Handle<engine::Text> totalEarningText;
  engine::Handle<engine::GameObject> UnlockCelebrationParticle;
  engine::Handle<CamRotate> camRotationScript;
  engine::Handle<engine::GameObject> settingPanel;

  // ---- main-menu widgets ----
  engine::Handle<engine::GameObject> MainMenuPanel, VehicleSelectionPanel, MainMenuVehicle;
  engine::Handle<engine::Text> totalEarningTextMenu;
  engine::Handle<engine::GameObject> exitdlg, coinsEffect, DailyRewardPanel;

  // ---- main-menu handlers ----
  void PlayMainMenu();
  void FreeCash();
  void DoFreeCash();
  void DailyReward();
  void DailyRewardCollect();
  void RateUs();
  void MoreGames();
  void ExitFun();
  void Yes();
  void No();
  void settingBtn();

  // ---- garage handlers ----
  void LeftFun();
  void RightFun();
  void GetItNowBtnFunction();
  void Buy_Player();
  void Buy_Player_NoThanks();
  void BuyWatchVideo();
  void OnVideoUnlockFunction();
  void TankerPanelOnFunc();
  void TankerSelectedBtn(int num);
  void Buy_Tanker();
  void BuyWatchVideoTanker();
  void OnVideoUnlockFunctionTanker();
  void Play();
  void Play1();
  void BackFun();

  // ---- steps ----
  void SetSpecValueOnArray();
  void SetSpecValues(int CarNum);
  void SetLeftRightButtons(int number, int min, int max);
  void ChecklockingofRobots();
  void ChecklockingofTankers();
  void Buy_Player_Btn();
  void Buy_Tanker_Btn();
  // The spec setters: write spec 1..4 of the shown truck as a percentage.
  void velk1(float value);
  void velk2(float value);
  void velk3(float value);
  void velk4(float value);

  engine::Routine AfterUnlockVehicle();
  engine::Routine AfterUnlockTanker();
  // The results screen's gift, celebrated when the garage next opens.
  engine::Routine SetNewUnlockVehicleInGameOver();
  engine::Routine SetNewUnlockTankerInGameOver();
  engine::Routine AfterUnlockVehicleForGameOver();
  engine::Routine AfterUnlockTankerForGameOver();

  bool onTankerPanel() const;
  // The text a spec bar's number shows for a fill: truncated, in the fill's own float type
  // (0.95f * 100 is 95; the same in double truncates to 94).
  static std::string SpecPercent(float value);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ReplayCoinsEffect();
  void MainMenuStart();
  void GarageStart();
  bool Online() const;
  int Balance() const;
  void SetBalance(int coins);
  void RefreshBalance();
  int TruckVideos(int index) const;
  int TankerVideos(int index) const;
  int Price(const std::vector<int>& prices, int index) const;
  // Shows truck `index` with every browsing step: specs, counter, lock state, arrows, model.
  void ShowTruck(int index);
  void ShowOnlyModel(const std::vector<engine::Handle<engine::GameObject>>& list, int index);
  void HideAllModels();
  void UnlockShownTruck();
  void UnlockShownTanker();
  // The shown truck or tanker is still locked and sold here (cards alone unlock trucks 9
  // and 10 and tanker 5).
  bool ShownTruckForSale() const;
  bool ShownTankerForSale() const;
  // Whether the balance covers `price`; says so on a toast when it does not.
  bool CanPay(int price) const;
  void Pay(int price);
  // Asks the hub for the rewarded video of `placement`; `watched` runs once it was watched.
  void RequestUnlockVideo(void (VehicleSelection::*watched)(), const char* placement);
  void SetSpin(float speed);
  void ShowPrice(bool on);
  void WriteSpecText(int spec, float percent);

  std::array<engine::TweenHandle, kSpecs * 3> specTweens_{};
  // The tanker panel is open (it stays open while a celebration hides its controls).
  bool tankerPanel_ = false;
};

}  // namespace game
