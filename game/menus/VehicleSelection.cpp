/*
 * Runs the main menu and the garage in one scene; a stored flag read in Start picks which opens,
 * and going between them sets the flag and reloads the scene. In the garage, ShowTruck and
 * TankerSelectedBtn set the shown index, and the lock checks then choose the buttons for it.
 * Coins, videos and results-screen gifts lead to celebration routines that hide the panel and
 * bring it back. Indices here count from 0, while the DataManager's unlock calls and its current
 * vehicle take index + 1. The current tanker is stored from 0.
 */
#include "game/menus/VehicleSelection.h"

#include <algorithm>
#include <string>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/adnetworks/ToastMessage.h"
#include "game/ads/RemoteValues.h"
#include "game/freemode/CardVehicles.h"
#include "game/menus/CamRotate.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "game/ui/PlayerScriptOnSelection.h"
#include "game/ui/specbaranimator.h"

namespace game {

using engine::GameObject;
using engine::Handle;
using engine::PlayerPrefs;

engine::Handle<VehicleSelection> VehicleSelection::instance;

namespace {
constexpr float kSpecSeconds = 0.5f;

// Scene references may be unset, so callers pass their handles without checking them.
void SetActive(const Handle<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void SetText(const Handle<engine::Text>& t, const std::string& s) {
  if (t) t->text(s);
}
RemoteValues* Hub() {
  return RemoteValues::Instance.get();
}
void Success() {
  if (SoundManager* s = SoundManager::instance.get()) s->PlaySuccess();
}
std::string Numbered(const char* prefix, int n) {
  return prefix + std::to_string(n);
}
std::string Videos(int n) {
  return std::to_string(n) + " VIDEO";
}
// Returns a reference, so an index without a name needs an empty string that outlives the call;
// hence the static.
const std::string& NameAt(const std::vector<std::string>& names, int index) {
  static const std::string kNone;
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : kNone;
}
}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------

void VehicleSelection::Awake() {
  instance = this;
  DataMangr = DataManager::Instance;
}

void VehicleSelection::OnDestroy() {
  // Clears only its own entry: if another screen has registered since, that one stays reachable.
  if (instance.get() == this) instance = nullptr;
}

void VehicleSelection::Start() {
  // A second try, for a DataManager that registered itself after this Awake had run.
  if (!DataMangr) DataMangr = DataManager::Instance;
  engine::Screen::sleepTimeout(engine::Screen::kNeverSleep);
  // The screen may be reached with time stopped or sound paused, so both are put back to normal.
  engine::Time::timeScale(1);
  engine::AudioListener::volume(1);
  engine::AudioListener::pause(false);
  PlayerPrefs::SetInt("isRandomPlaneTry", 0);
  PlayerPrefs::Save();
  // Cards earned in full own their vehicle, even if the unlock sequence was cut short.
  RepairCardUnlocks();
  if (!DataMangr) {
    engine::Log::Error("VehicleSelection: no DataManager; the menu stays as built");
    return;
  }
  // Any stored value other than 1 opens the main menu.
  if (DataMangr->CheckMenuOrVehicleSelcGetSet() == 1)
    GarageStart();
  else
    MainMenuStart();
}

void VehicleSelection::Update() {
  // The phone's back key steps back in the garage as its Back button does; on the menu the
  // companion controller answers it with the exit dialog.
  if (VehicleSelectionPanel && VehicleSelectionPanel->activeInHierarchy() &&
      engine::Input::GetActionDown(engine::InputAction::kBack))
    BackFun();
}

// Shows the showcase truck in place of the garage models and switches the garage's camera script
// off.
void VehicleSelection::MainMenuStart() {
  SetActive(MainMenuPanel, true);
  SetActive(VehicleSelectionPanel, false);
  SetText(totalEarningTextMenu, std::to_string(Balance()));
  if (camRotationScript) camRotationScript->enabled(false);
  HideAllModels();
  SetActive(MainMenuVehicle, true);
  RemoteValues* hub = Hub();
  if (DataMangr->AppOpenAddGetSet() == 1) {
    // Cleared before the ad is asked for, so coming back to the menu does not ask again until the
    // flag is set anew.
    DataMangr->AppOpenAddGetSet(0);
    if (hub) hub->ShowAppOpenAd();
  }
  if (hub) hub->Show_MainMenuScreen_Banner_Ad();
}

// Sets up the garage from the stored choice. DataMangr must be set, which Start checks before
// calling.
void VehicleSelection::GarageStart() {
  SetActive(MainMenuPanel, false);
  SetActive(MainMenuVehicle, false);
  SetActive(VehicleSelectionPanel, true);
  SetActive(TankerUI, false);
  SetActive(truckUI, true);
  SetActive(unloockDialogue_Player, false);
  if (camRotationScript) camRotationScript->enabled(true);
  // A stored index from an older or damaged store must still name a model.
  activeObjectIdx = std::clamp(DataMangr->ActiveCheckGetSet(), 0, kTrucks - 1);
  // The player counts from 1: index 0 reads "1 / 10".
  SetText(jeepCounterText, std::to_string(activeObjectIdx + 1) + " / 10");
  activeObjectIdxforTanker = std::clamp(DataMangr->ActiveCheckTankerGetSet(), 0, kTankers - 1);
  ShowOnlyModel(playerList, activeObjectIdx);
  SetText(truckNameText, NameAt(truckNames, activeObjectIdx));
  // Fills the table that SetSpecValues reads on the next line, so the order matters.
  SetSpecValueOnArray();
  SetSpecValues(activeObjectIdx);
  // Provisional; ChecklockingofRobots below stores the real state, which Play relies on.
  isLocked_Player = false;
  SetText(totalEarningText, std::to_string(Balance()));
  SetLeftRightButtons(activeObjectIdx, 0, kTrucks - 1);
  ChecklockingofRobots();
  if (DataMangr->CheckUnlockInGameOverGetSet() == 1) {
    // The results screen left a gift to show: 1 means a tanker, anything else a truck.
    if (DataMangr->SelectionTruckOrTankerGetSet() == 1)
      StartRoutine(SetNewUnlockTankerInGameOver());
    else
      StartRoutine(SetNewUnlockVehicleInGameOver());
    // Cleared so the next visit to the garage does not celebrate the same gift again.
    DataMangr->CheckUnlockInGameOverGetSet(0);
  }
  if (RemoteValues* hub = Hub()) hub->Show_VehicleSelection_Banner_Ad();
}

// ---- helpers -------------------------------------------------------------------------

bool VehicleSelection::Online() const {
  return engine::Application::internetReachability() != engine::NetworkReachability::kNotReachable;
}

int VehicleSelection::Balance() const {
  return DataMangr ? DataMangr->TotalEarningGetSet() : 0;
}

void VehicleSelection::SetBalance(int coins) {
  if (DataMangr) DataMangr->TotalEarningGetSet(coins);
}

void VehicleSelection::RefreshBalance() {
  std::string coins = std::to_string(Balance());
  SetText(totalEarningText, coins);
  SetText(totalEarningTextMenu, coins);
}

// Videos still to watch for the truck at this index. A key never stored reads 0, which the unlock
// treats like the last video.
int VehicleSelection::TruckVideos(int index) const {
  return PlayerPrefs::GetInt(Numbered("TruckVideoNum", index), 0);
}
int VehicleSelection::TankerVideos(int index) const {
  return PlayerPrefs::GetInt(Numbered("TankerVideoNum", index), 0);
}

int VehicleSelection::Price(const std::vector<int>& prices, int index) const {
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(index)] : 0;
}

void VehicleSelection::HideAllModels() {
  for (auto& m : playerList)
    SetActive(m, false);
  for (auto& m : TankerList)
    SetActive(m, false);
}

// Hides trucks and tankers alike first, so two models never stand in the same place. An index
// outside the list leaves all of them hidden.
void VehicleSelection::ShowOnlyModel(const std::vector<Handle<GameObject>>& list, int index) {
  HideAllModels();
  if (index >= 0 && index < static_cast<int>(list.size())) SetActive(list[static_cast<size_t>(index)], true);
}

// The tag carries the price text with it; the text's own object is switched only when there is no
// tag.
void VehicleSelection::ShowPrice(bool on) {
  if (playerPriceTag)
    playerPriceTag->SetActive(on);
  else if (playerPriceText)
    playerPriceText->gameObject()->SetActive(on);
}

void VehicleSelection::SetSpin(float speed) {
  if (camRotationScript) camRotationScript->cameraRotateSpeed = speed;
}

bool VehicleSelection::onTankerPanel() const {
  return tankerPanel_;
}

// Cuts the fraction off rather than rounding: 0.756 gives "75%".
std::string VehicleSelection::SpecPercent(float value) {
  float percent = value * 100.0f;
  return std::to_string(static_cast<int>(percent)) + "%";
}

// Writes the same number to the garage and to the unlock dialog. The value is already a
// percentage, 0 to 100.
void VehicleSelection::WriteSpecText(int spec, float percent) {
  std::string s = std::to_string(static_cast<int>(percent)) + "%";
  SetText(spectext[static_cast<size_t>(spec)], s);
  SetText(spectextforPanel[static_cast<size_t>(spec)], s);
}

// ---- specs ---------------------------------------------------------------------------

void VehicleSelection::SetSpecValueOnArray() {
  // The order of these rows ties index 0 to specCar1Value, so it must match the order of the truck
  // models.
  const std::array<float, kSpecs>* rows[kTrucks] = {
      &specCar1Value, &specCar2Value, &specCar3Value, &specCar4Value, &specCar5Value,
      &specCar6Value, &specCar7Value, &specCar8Value, &specCar9Value, &specCar10Value};
  for (int i = 0; i < kTrucks; ++i)
    specCarValueArray[static_cast<size_t>(i)] = *rows[i];
}

// Animates the bars and numbers to one truck's values. Each spec owns three tween slots: the
// garage bar, the dialog bar and the number. Spec 2 uses slots 6, 7 and 8.
void VehicleSelection::SetSpecValues(int CarNum) {
  if (CarNum < 0 || CarNum >= kTrucks) return;
  for (int i = 0; i < kSpecs; ++i) {
    float v = specCarValueArray[static_cast<size_t>(CarNum)][static_cast<size_t>(i)];
    // A new truck's bars take over from where the last one's animation stands.
    for (int k = 0; k < 3; ++k)
      specTweens_[static_cast<size_t>(i * 3 + k)].Kill();
    // The bars' own fill-on-showing goes to the new truck's amount, and gives way now.
    for (auto* rows : {&specBars, &specBarsforPanel})
      if (engine::Image* bar = (*rows)[static_cast<size_t>(i)].get()) {
        // Also stops tweens on the bar that were started elsewhere and so are not in specTweens_.
        engine::Tween::KillTarget(bar);
        if (auto* fill = bar->GetComponent<specbaranimator>()) fill->fillAmount = v;
      }
    if (engine::Image* bar = specBars[static_cast<size_t>(i)].get())
      specTweens_[static_cast<size_t>(i * 3)] =
          engine::Tween::Fill(bar, v, kSpecSeconds).SetEase(engine::Ease::kOutBounce);
    if (engine::Image* bar = specBarsforPanel[static_cast<size_t>(i)].get())
      specTweens_[static_cast<size_t>(i * 3 + 1)] =
          engine::Tween::Fill(bar, v, kSpecSeconds).SetEase(engine::Ease::kOutBounce);
    // The tween calls back on later frames, so it holds a handle and checks it first.
    Handle<VehicleSelection> self = this;
    // The number counts up from 0 on every change, unlike the bars: a value of 0.8 runs from 0 to
    // 80 in half a second.
    specTweens_[static_cast<size_t>(i * 3 + 2)] = engine::Tween::Value(
                                                      0, v * 100.0f, kSpecSeconds,
                                                      [self, i](float percent) {
                                                        if (self) self->WriteSpecText(i, percent);
                                                      },
                                                      this)
                                                      .SetEase(engine::Ease::kLinear);
  }
}

// Takes a fraction where WriteSpecText takes a percentage: 0.5 writes "50%" for the first spec.
// The three below do the same for the other specs.
void VehicleSelection::velk1(float value) {
  WriteSpecText(0, value * 100.0f);
}
void VehicleSelection::velk2(float value) {
  WriteSpecText(1, value * 100.0f);
}
void VehicleSelection::velk3(float value) {
  WriteSpecText(2, value * 100.0f);
}
void VehicleSelection::velk4(float value) {
  WriteSpecText(3, value * 100.0f);
}

// ---- browsing ------------------------------------------------------------------------

void VehicleSelection::SetLeftRightButtons(int number, int min, int max) {
  // Each arrow goes dead at its end of the list: at index 0 the left one is off.
  if (leftButton_P) leftButton_P->interactable(number > min);
  if (rightButton_P) rightButton_P->interactable(number < max);
}

// Every change of truck comes through here. The index is set first because the lock check below
// reads it rather than a parameter.
void VehicleSelection::ShowTruck(int index) {
  activeObjectIdx = std::clamp(index, 0, kTrucks - 1);
  // A dialog about the truck that was shown would now offer the wrong one.
  SetActive(unloockDialogue_Player, false);
  SetSpecValues(activeObjectIdx);
  SetText(jeepCounterText, std::to_string(activeObjectIdx + 1) + " / 10");
  SetText(truckNameText, NameAt(truckNames, activeObjectIdx));
  ChecklockingofRobots();
  SetLeftRightButtons(activeObjectIdx, 0, kTrucks - 1);
  ShowOnlyModel(playerList, activeObjectIdx);
}

void VehicleSelection::LeftFun() {
  PlayClickSound();
  // Browsing stops at the ends instead of wrapping round.
  if (activeObjectIdx > 0) ShowTruck(activeObjectIdx - 1);
}

void VehicleSelection::RightFun() {
  PlayClickSound();
  if (activeObjectIdx < kTrucks - 1) ShowTruck(activeObjectIdx + 1);
}

// ---- truck lock state ----------------------------------------------------------------

void VehicleSelection::ChecklockingofRobots() {
  // Sets the buttons for the shown truck in one of three ways: owned, won with cards, or for sale.
  // Each branch must also switch off what the other two show, since the last truck's buttons are
  // still up.
  if (!DataMangr) return;
  int index = activeObjectIdx;
  // Unlock numbers start at 1, so index 0 asks about vehicle 1.
  if (DataMangr->GetVehicleUnlocked(index + 1)) {
    isLocked_Player = false;
    SetActive(selectButton, true);
    for (auto* go : {&lockImage, &GetItNowBtn, &BuyBtnWatchVideo, &CardUnlockBtnTruck9, &CardUnlockBtnTruck10,
                     &unloockDialogue_Player})
      SetActive(*go, false);
    ShowPrice(false);
    return;
  }
  isLocked_Player = true;
  SetActive(selectButton, false);
  SetActive(lockImage, true);
  // These two are won with cards alone, so the price and both ways of buying stay hidden.
  if (index == kTruck10 || index == kTruck9) {
    bool ten = index == kTruck10;
    SetActive(CardUnlockBtnTruck10, ten);
    SetActive(CardUnlockBtnTruck9, !ten);
    // Three cards collected read "3/5"; the other truck's counter is hidden and is not written.
    SetText(ten ? Truck10CardUnlockCounter : Truck9CardUnlockCounter,
            std::to_string(PlayerPrefs::GetInt(ten ? "Truck10Count" : "Truck9Count", 0)) + "/5");
    SetActive(BuyBtnWatchVideo, false);
    SetActive(GetItNowBtn, false);
    ShowPrice(false);
    return;
  }
  SetActive(CardUnlockBtnTruck9, false);
  SetActive(CardUnlockBtnTruck10, false);
  // Locked trucks take turns in what they offer: index 2 shows the button that opens the unlock
  // dialog, index 3 the video button.
  bool even = index % 2 == 0;
  SetActive(GetItNowBtn, even);
  SetActive(BuyBtnWatchVideo, !even);
  Buy_Player_Btn();
  ShowPrice(true);
  SetText(playerPriceText, std::to_string(Price(playerPrice, index)));
}

// Despite its name it buys nothing: it writes the shown truck's remaining videos on the garage
// button and in the dialog.
void VehicleSelection::Buy_Player_Btn() {
  std::string videos = Videos(TruckVideos(activeObjectIdx));
  SetText(watchVideoBtnText, videos);
  SetText(watchVideoBtnTextforPanel, videos);
}

// ---- unlock dialog and buying a truck ------------------------------------------------

void VehicleSelection::GetItNowBtnFunction() {
  PlayClickSound();
  // Card trucks have no price or videos to offer, so the dialog never opens for them.
  if (activeObjectIdx == kTruck9 || activeObjectIdx == kTruck10) return;
  // A truck with no icon entry leaves the icon as it was.
  if (truckIconsImage && activeObjectIdx < static_cast<int>(truckIcons.size()))
    truckIconsImage->color(truckIcons[static_cast<size_t>(activeObjectIdx)]);
  SetText(truckIconName, NameAt(truckNames, activeObjectIdx));
  SetText(dialogPriceText, std::to_string(Price(playerPrice, activeObjectIdx)));
  SetActive(unloockDialogue_Player, true);
  Buy_Player_Btn();
}

void VehicleSelection::Buy_Player_NoThanks() {
  PlayClickSound();
  SetActive(unloockDialogue_Player, false);
}

// Stores the shown truck as owned and changes the buttons to match. It uses DataMangr unchecked,
// so callers must have passed ShownTruckForSale first.
void VehicleSelection::UnlockShownTruck() {
  DataMangr->SetVehiclePref(activeObjectIdx + 1, 1);
  isLocked_Player = false;
  SetActive(selectButton, true);
  for (auto* go : {&lockImage, &GetItNowBtn, &BuyBtnWatchVideo, &unloockDialogue_Player})
    SetActive(*go, false);
  ShowPrice(false);
}

// The gate in front of each way of buying. It also refuses a truck already owned, so a second tap
// cannot pay twice.
bool VehicleSelection::ShownTruckForSale() const {
  int index = activeObjectIdx;
  return DataMangr && index != kTruck9 && index != kTruck10 && !DataMangr->GetVehicleUnlocked(index + 1);
}

bool VehicleSelection::ShownTankerForSale() const {
  int index = activeObjectIdxforTanker;
  return DataMangr && index != kTanker5 && !DataMangr->GetTankerUnlocked(index + 1);
}

bool VehicleSelection::CanPay(int price) const {
  // A balance equal to the price is enough.
  if (Balance() >= price) return true;
  ToastMessage::ShowMessage("Not enough coins");
  return false;
}

void VehicleSelection::Pay(int price) {
  SetBalance(Balance() - price);
  RefreshBalance();
}

// Asks for a rewarded video and calls the given method once it is rewarded; trucks and tankers
// share it through the method pointer. Offline or without the ad hub nothing happens.
void VehicleSelection::RequestUnlockVideo(void (VehicleSelection::*watched)(), const char* placement) {
  if (!Online()) return;
  RemoteValues* hub = Hub();
  if (!hub) return;
  Handle<VehicleSelection> self = this;
  hub->DirectControlled_Rewarded_Ad(
      [self, watched] {
        if (self) (self.get()->*watched)();
      },
      placement);
}

void VehicleSelection::Buy_Player() {
  PlayClickSound();
  if (!ShownTruckForSale()) return;
  int price = Price(playerPrice, activeObjectIdx);
  // Checked before anything is stored, so a refused purchase leaves both the balance and the lock
  // untouched.
  if (!CanPay(price)) return;
  UnlockShownTruck();
  Pay(price);
  StartRoutine(AfterUnlockVehicle());
}

void VehicleSelection::BuyWatchVideo() {
  PlayClickSound();
  if (ShownTruckForSale()) RequestUnlockVideo(&VehicleSelection::OnVideoUnlockFunction, kTruckVideoPlacement);
}

void VehicleSelection::OnVideoUnlockFunction() {
  // Asked again because the reward arrives later and acts on the truck shown at that moment, which
  // may be owned by then.
  if (!ShownTruckForSale()) return;
  int index = activeObjectIdx;
  int videos = TruckVideos(index);
  // With 3 stored, the first video leaves 2, the second leaves 1 and the third unlocks. The
  // counter is never written down to 0.
  if (videos >= 2) {
    PlayerPrefs::SetInt(Numbered("TruckVideoNum", index), videos - 1);
    PlayerPrefs::Save();
    // The dialog's copy of the counter must not go stale while it is open.
    SetText(watchVideoBtnText, Videos(videos - 1));
    SetText(watchVideoBtnTextforPanel, Videos(videos - 1));
    return;
  }
  UnlockShownTruck();
  StartRoutine(AfterUnlockVehicle());
}

// Celebrates for about five seconds with the truck panel hidden, so nothing can be browsed or
// bought on it meanwhile. The camera speed and the panel are put back at the end.
engine::Routine VehicleSelection::AfterUnlockVehicle() {
  SetActive(truckUI, false);
  SetActive(UnlockCelebrationParticle, true);
  co_await engine::Wait(0.1);
  SetSpin(kCelebrationSpin);
  Success();
  SetActive(unloockDialogue_Player, false);
  co_await engine::Wait(5);
  SetSpin(kRestingSpin);
  SetActive(UnlockCelebrationParticle, false);
  SetActive(truckUI, true);
}

// ---- tankers -------------------------------------------------------------------------

void VehicleSelection::TankerPanelOnFunc() {
  PlayNextClickSound();
  if (DataMangr) {
    // The same truck is stored twice with different bases: index 3 becomes current vehicle 4 and
    // active index 3.
    DataMangr->CurrentVehicleGetSet(activeObjectIdx + 1);
    DataMangr->ActiveCheckGetSet(activeObjectIdx);
  }
  // From here on the Back button returns to the trucks instead of leaving the garage.
  tankerPanel_ = true;
  SetActive(unloockDialogue_Player, false);
  SetActive(truckUI, false);
  SetActive(TankerUI, true);
  TankerSelectedBtn(activeObjectIdxforTanker);
}

void VehicleSelection::TankerSelectedBtn(int num) {
  PlayClickSound();
  // A button wired to a number outside the list makes its click but changes nothing.
  if (num < 0 || num >= kTankers) return;
  if (PlayerScriptOnSelection* preview = tankerPreview.get()) {
    // The preview shows the tanker itself, so here only the trucks need hiding.
    for (auto& m : playerList)
      SetActive(m, false);
    preview->TankerOn(num);
  } else {
    ShowOnlyModel(TankerList, num);
  }
  // Must come before the lock check, which reads this index.
  activeObjectIdxforTanker = num;
  SetText(tankerNameText, NameAt(tankerNames, num));
  ChecklockingofTankers();
  // Lights the chosen tanker's button and puts out the others.
  for (size_t i = 0; i < TankerUIBtnHovers.size(); ++i)
    SetActive(TankerUIBtnHovers[i], static_cast<int>(i) == num);
}

void VehicleSelection::ChecklockingofTankers() {
  if (!DataMangr) return;
  int index = activeObjectIdxforTanker;
  if (DataMangr->GetTankerUnlocked(index + 1)) {
    SetActive(selectButtonTanker, true);
    SetActive(BuyBtnCashTanker, false);
    SetActive(BuyBtnWatchVideoTanker, false);
    SetActive(CardUnlockBtnTanker5, false);
  } else {
    SetActive(selectButtonTanker, false);
    // This tanker is won with cards, so its counter takes the place of the coin and video buttons.
    if (index == kTanker5) {
      SetActive(CardUnlockBtnTanker5, true);
      SetText(Tanker5CardUnlockCounter, std::to_string(PlayerPrefs::GetInt("Tanker5Count", 0)) + "/5");
      SetActive(BuyBtnCashTanker, false);
      SetActive(BuyBtnWatchVideoTanker, false);
    } else {
      SetActive(CardUnlockBtnTanker5, false);
      SetActive(BuyBtnCashTanker, true);
      SetActive(BuyBtnWatchVideoTanker, true);
      Buy_Tanker_Btn();
      SetText(TankerPriceText, std::to_string(Price(TankerPrice, index)));
    }
  }
  // Refreshes the lock icon of every tanker, not just the shown one, so the whole row agrees with
  // the store.
  for (size_t i = 0; i < TankerLockedIcon.size(); ++i)
    SetActive(TankerLockedIcon[i], !DataMangr->GetTankerUnlocked(static_cast<int>(i) + 1));
}

void VehicleSelection::Buy_Tanker_Btn() {
  SetText(watchVideoBtnTextTanker, Videos(TankerVideos(activeObjectIdxforTanker)));
}

// Stores the shown tanker as owned and updates its buttons, but not the row of lock icons;
// AfterUnlockTanker refreshes those. Callers check ShownTankerForSale first, as DataMangr is used
// unchecked.
void VehicleSelection::UnlockShownTanker() {
  DataMangr->SetTankerPref(activeObjectIdxforTanker + 1, 1);
  SetActive(selectButtonTanker, true);
  SetActive(BuyBtnCashTanker, false);
  SetActive(BuyBtnWatchVideoTanker, false);
}

void VehicleSelection::Buy_Tanker() {
  PlayClickSound();
  if (!ShownTankerForSale()) return;
  int price = Price(TankerPrice, activeObjectIdxforTanker);
  if (!CanPay(price)) return;
  // The unlock is stored before the coins are taken; neither step can be refused once CanPay has
  // agreed.
  UnlockShownTanker();
  Pay(price);
  StartRoutine(AfterUnlockTanker());
}

void VehicleSelection::BuyWatchVideoTanker() {
  PlayClickSound();
  if (ShownTankerForSale())
    RequestUnlockVideo(&VehicleSelection::OnVideoUnlockFunctionTanker, kTankerVideoPlacement);
}

void VehicleSelection::OnVideoUnlockFunctionTanker() {
  // As with trucks, the tanker shown when the reward lands is the one that counts, so it is
  // checked again.
  if (!ShownTankerForSale()) return;
  int index = activeObjectIdxforTanker;
  int videos = TankerVideos(index);
  // Two or more left only lowers the count; 1 or 0 left means this video unlocks the tanker.
  if (videos >= 2) {
    PlayerPrefs::SetInt(Numbered("TankerVideoNum", index), videos - 1);
    PlayerPrefs::Save();
    SetText(watchVideoBtnTextTanker, Videos(videos - 1));
    return;
  }
  UnlockShownTanker();
  SetActive(GetItNowBtn, false);
  StartRoutine(AfterUnlockTanker());
}

engine::Routine VehicleSelection::AfterUnlockTanker() {
  SetActive(TankerUI, false);
  SetActive(UnlockCelebrationParticle, true);
  co_await engine::Wait(0.1);
  SetSpin(kCelebrationSpin);
  Success();
  co_await engine::Wait(5);
  SetSpin(kRestingSpin);
  SetActive(UnlockCelebrationParticle, false);
  SetActive(TankerUI, true);
  // Brings the lock icons up to date now that the panel is visible again.
  ChecklockingofTankers();
}

// Confirms the shown tanker and goes back to the truck panel. Both tanker values are stored from
// 0, unlike the current vehicle.
void VehicleSelection::Play1() {
  PlayNextClickSound();
  // Only an owned tanker can be confirmed; its select button is hidden otherwise.
  if (DataMangr && DataMangr->GetTankerUnlocked(activeObjectIdxforTanker + 1)) {
    DataMangr->CurrentTankerGetSet(activeObjectIdxforTanker);
    DataMangr->ActiveCheckTankerGetSet(activeObjectIdxforTanker);
  } else {
    return;
  }
  tankerPanel_ = false;
  SetActive(truckUI, true);
  SetActive(TankerUI, false);
  // Hides the tanker again and brings back the truck that was being browsed.
  ShowOnlyModel(playerList, activeObjectIdx);
  ChecklockingofRobots();
}

// ---- leaving the garage --------------------------------------------------------------

void VehicleSelection::Play() {
  // isLocked_Player follows the shown truck, so a locked one cannot be taken into a game.
  if (isLocked_Player || !DataMangr) return;
  PlayNextClickSound();
  // The choice is stored before the scene changes, since this screen's own fields go with it.
  DataMangr->CurrentTankerGetSet(activeObjectIdxforTanker);
  DataMangr->ActiveCheckTankerGetSet(activeObjectIdxforTanker);
  DataMangr->CurrentVehicleGetSet(activeObjectIdx + 1);
  DataMangr->ActiveCheckGetSet(activeObjectIdx);
  if (RemoteValues* hub = Hub()) {
    hub->GarageSelection_Interstitial_Ad();
    hub->Hide_All_Banner_Ad();
    hub->LogPlayButton();
  }
  engine::SceneManager::LoadScene("ModeSelection");
}

void VehicleSelection::BackFun() {
  PlayClickSound();
  // From the tanker panel this is one step back, to the trucks, and the browsed tanker is not
  // stored as the choice.
  if (onTankerPanel()) {
    tankerPanel_ = false;
    SetActive(truckUI, true);
    SetActive(TankerUI, false);
    ShowOnlyModel(playerList, activeObjectIdx);
    ChecklockingofRobots();
    return;
  }
  // Set before loading, because the same scene reads this flag in Start to decide between the menu
  // and the garage.
  if (DataMangr) DataMangr->CheckMenuOrVehicleSelcGetSet(0);
  if (RemoteValues* hub = Hub()) {
    hub->Hide_All_Banner_Ad();
    hub->Back_GarageToMainMenu_Interstitial_Ad();
  }
  engine::SceneManager::LoadScene("Vehicle Selection");
}

void VehicleSelection::settingBtn() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->Show_SettingPanel_SquareBanner_Ad();
  SetActive(settingPanel, true);
}

// ---- results-screen gifts -------------------------------------------------------------

engine::Routine VehicleSelection::SetNewUnlockVehicleInGameOver() {
  // Leaves the garage in view for a moment, then hides the panel half a second before the new
  // truck appears.
  co_await engine::Wait(0.5);
  SetActive(truckUI, false);
  co_await engine::Wait(0.5);
  // The stored number counts from 0 here and is clamped, so it names a truck even if the stored
  // value is out of range.
  int index = DataMangr ? std::clamp(DataMangr->NowCurrentUnlockVehicleGetSet(), 0, kTrucks - 1) : 0;
  ShowTruck(index);
  StartRoutine(AfterUnlockVehicleForGameOver());
}

// Like AfterUnlockVehicle, except that its caller has already hidden the truck panel.
engine::Routine VehicleSelection::AfterUnlockVehicleForGameOver() {
  SetActive(UnlockCelebrationParticle, true);
  co_await engine::Wait(0.1);
  SetSpin(kCelebrationSpin);
  Success();
  SetActive(unloockDialogue_Player, false);
  co_await engine::Wait(5);
  SetSpin(kRestingSpin);
  SetActive(UnlockCelebrationParticle, false);
  SetActive(truckUI, true);
}

engine::Routine VehicleSelection::SetNewUnlockTankerInGameOver() {
  co_await engine::Wait(0.1);
  // Opens the panel on the tanker last shown; the gift takes its place half a second later.
  TankerPanelOnFunc();
  co_await engine::Wait(0.5);
  int index = DataMangr ? std::clamp(DataMangr->NowCurrentUnlockTankerGetSet(), 0, kTankers - 1) : 0;
  TankerSelectedBtn(index);
  StartRoutine(AfterUnlockTankerForGameOver());
}

// Needs no lock check at the end, as TankerSelectedBtn has just set the buttons and lock icons for
// the gift.
engine::Routine VehicleSelection::AfterUnlockTankerForGameOver() {
  SetActive(TankerUI, false);
  SetActive(UnlockCelebrationParticle, true);
  co_await engine::Wait(0.1);
  SetSpin(kCelebrationSpin);
  Success();
  co_await engine::Wait(5);
  SetSpin(kRestingSpin);
  SetActive(UnlockCelebrationParticle, false);
  SetActive(TankerUI, true);
}

// ---- main menu -----------------------------------------------------------------------

void VehicleSelection::PlayMainMenu() {
  PlayNextClickSound();
  if (!DataMangr) return;
  RemoteValues* hub = Hub();
  // With the loop setting on, the first play skips the garage; without the hub the setting counts
  // as off.
  bool loop = hub && hub->Menu_To_Gameplay_Loop;
  if (loop && DataMangr->FirstTimeGotoGameplayGetSet() != 1) {
    // A first play goes straight into Free mode: the player starts by roaming.
    DataMangr->FirstTimeGotoGameplayGetSet(1);
    DataMangr->CurrentVehicleGetSet(activeObjectIdx + 1);
    DataMangr->ActiveCheckGetSet(activeObjectIdx);
    // A first play starts with the first tanker, index 0 in both keys.
    DataMangr->CurrentTankerGetSet(0);
    DataMangr->ActiveCheckTankerGetSet(0);
    DataMangr->ModeGetSet(1);
    DataMangr->UnlockLevelGetSet(1);
    DataMangr->CurrentLevelGetSet(1);
    if (hub) {
      hub->MainMenuPlay_Interstitial_Ad();
      hub->Hide_All_Banner_Ad();
    }
    engine::SceneManager::LoadScene("Game Play");
    return;
  }
  // With the loop on, the flag is already 1 when this line is reached, so it needs writing only
  // with the loop off.
  if (!loop) DataMangr->FirstTimeGotoGameplayGetSet(1);
  if (hub) {
    hub->MainMenuPlay_Interstitial_Ad();
    hub->Hide_All_Banner_Ad();
  }
  // Makes the reloaded scene open as the garage instead of the menu.
  DataMangr->CheckMenuOrVehicleSelcGetSet(1);
  engine::SceneManager::LoadScene("Vehicle Selection");
}

void VehicleSelection::FreeCash() {
  PlayClickSound();
  if (!Online()) return;
  RemoteValues* hub = Hub();
  if (!hub) return;
  Handle<VehicleSelection> self = this;
  // The coins are added when the hub reports the reward, not on the tap; the handle covers a scene
  // left in the meantime.
  hub->FreeCoinsVehicleSelection_Rewarded_Ad([self] {
    if (self) self->DoFreeCash();
  });
}

// Switched off first: a reward that lands while the last burst still plays replays it.
void VehicleSelection::ReplayCoinsEffect() {
  SetActive(coinsEffect, false);
  SetActive(coinsEffect, true);
}

void VehicleSelection::DoFreeCash() {
  ReplayCoinsEffect();
  // Stored before RefreshBalance, which reads the balance back to write both coin texts.
  SetBalance(Balance() + kFreeCoins);
  RefreshBalance();
}

void VehicleSelection::DailyReward() {
  PlayClickSound();
  SetActive(DailyRewardPanel, true);
}

// Adds no coins itself: it replays the effect and rereads the balance for the menu's text.
void VehicleSelection::DailyRewardCollect() {
  ReplayCoinsEffect();
  SetText(totalEarningTextMenu, std::to_string(Balance()));
}

void VehicleSelection::RateUs() {
  PlayClickSound();
  // The application's identifier is appended to the address, so the StoreWebPage setting must end
  // where the identifier belongs.
  engine::Application::OpenURL(engine::Engine::Current()->settings().GetString(
                                   "StoreWebPage", "https://play.google.com/store/apps/details?id=") +
                               engine::Application::identifier());
}

void VehicleSelection::MoreGames() {
  PlayClickSound();
  std::string url = engine::Engine::Current()->settings().GetString("MoreGamesUrl");
  // There is no default address, so an empty setting leaves a warning in the log and opens
  // nothing.
  if (url.empty()) {
    engine::Log::Warning("MoreGames: the setting MoreGamesUrl is empty");
    return;
  }
  engine::Application::OpenURL(url);
}

void VehicleSelection::ExitFun() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) {
    // The menu's banner goes away before the exit dialog's square one is asked for; No reverses
    // this.
    hub->Hide_All_Banner_Ad();
    hub->Show_ExitPanel_SquareBanner_Ad();
    hub->ExitButton_Interstitial_Ad();
  }
  SetActive(exitdlg, true);
}

void VehicleSelection::Yes() {
  PlayClickSound();
  engine::Application::Quit();
}

void VehicleSelection::No() {
  if (RemoteValues* hub = Hub()) {
    // Clears both kinds of banner before asking for the menu's own, so the dialog's square one
    // does not stay behind.
    hub->Hide_All_Banner_Ad();
    hub->Hide_All_SquareBanner_Ad();
    hub->Show_MainMenuScreen_Banner_Ad();
  }
  PlayClickSound();
  SetActive(exitdlg, false);
}

}  // namespace game
