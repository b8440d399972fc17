/*
 * Fills the mode screen from the stored progress and sends the player on to the chosen mode. A
 * mode button goes through SelectMode, which takes its steps from a kModeButtons row and stores
 * the mode before the next scene is loaded. A locked mode opens through rewarded videos: the watch
 * handler asks for the ad, the reward callback counts the stored number down, and the last video
 * starts a routine that stores the unlock and updates the screen in place.
 */
#include "game/menus/modeselection.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "game/state/SoundManager.h"
#include "game/ui/BubbleFast.h"

namespace game {

engine::Handle<modeselection> modeselection::instance;

namespace {

// These counts match the level selection modes and the results screen, so a change of career
// length has to reach all of them; here they are the divisors of the progress.
constexpr int kMissionLevels = 20;
constexpr int kParkingLevels = 10;

bool Online() {
  return engine::Application::internetReachability() != engine::NetworkReachability::kNotReachable;
}

RemoteValues* Hub() {
  return RemoteValues::Instance.get();
}

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (text) text->text(value);
}

std::string VideoText(int videos) {
  return std::to_string(videos) + " VIDEO";
}

}  // namespace

// The frontier level itself is not yet done, hence f - 1. Frontier 7 of 20 gives 100 * 6 / 20 =
// 30%, and 4 of 10 also gives 30%. At frontier 20 the text stays at 95% until allComplete is 1,
// and a stored 0 counts as 1 and gives 0%.
std::string modeselection::ProgressText(int frontier, int levels, int allComplete) {
  // A stored frontier outside the career still reads as a share of it.
  int f = std::clamp(frontier, 1, levels);
  // Whole levels of 20 or 10 are whole percents, so integers show exactly what is meant.
  int percent = (f == levels && allComplete == 1) ? 100 : 100 * (f - 1) / levels;
  return std::to_string(percent) + "%";
}

void modeselection::Awake() {
  // The first screen to wake keeps the entry, and OnDestroy clears it only if it still points to
  // this object.
  if (!instance) instance = this;
}

void modeselection::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void modeselection::Start() {
  engine::Time::timeScale(1);
  engine::AudioListener::pause(false);
  DataMangr = DataManager::Instance;
  DataManager* dm = DataMangr.get();
  // With no DataManager the texts and locks stay as the scene has them, and no banner is asked
  // for.
  if (!dm) return;
  SetText(Mode1ProgressionText,
          ProgressText(dm->UnlockLevelGetSet(), kMissionLevels, dm->CheckAllLevelCompleteGetSet()));
  SetText(Mode3ProgressionText, ProgressText(dm->UnlockLevelParkingGetSet(), kParkingLevels,
                                             dm->CheckAllLevelsCompleteParkingGetSet()));
  if (dm->FreeModeUnlockGetSet() == 1) {
    if (Mode2Lock) Mode2Lock->SetActive(false);
    // The button is reached through the lock's parent, so this still works after the lock is
    // hidden.
    SetButtonInteractable(Mode2Lock, true);
  } else {
    SetText(FreeModeVideoNumText, VideoText(dm->FreeModeUnlockVideoNumGetSet()));
    SetButtonInteractable(Mode2Lock, false);
  }
  if (dm->ParkingModeUnlockGetSet() == 1) {
    if (Mode3Lock) Mode3Lock->SetActive(false);
    SetButtonInteractable(Mode3Lock, true);
    if (Mode3ProgressionBar) Mode3ProgressionBar->SetActive(true);
  } else {
    SetText(ParkingModeVideoNumText, VideoText(dm->ParkingModeUnlockVideoNumGetSet()));
    SetButtonInteractable(Mode3Lock, false);
  }
  SetText(totalEarningText, std::to_string(dm->TotalEarningGetSet()));
  if (RemoteValues* hub = Hub()) hub->Show_ModeSelection_Banner_Ad();
}

// A locked mode's button is not to be pressed until its videos are watched.
void modeselection::SetButtonInteractable(const engine::Handle<engine::GameObject>& lock, bool on) {
  if (!lock || !lock->transform()->parent()) return;
  if (auto* button = lock->transform()->parent()->gameObject()->GetComponent<engine::Button>())
    button->interactable(on);
}

void modeselection::Highlight(const engine::Handle<engine::GameObject>& hover) {
  // The marks are told apart by the address of the member, not by what the handle holds. Callers
  // must therefore pass Mode1Hover, Mode2Hover or Mode3Hover itself; a copy would match none and
  // switch all three off.
  for (const auto* h : {&Mode1Hover, &Mode2Hover, &Mode3Hover})
    if (*h) (*h)->SetActive(h == &hover);
}

void modeselection::Pulse(const engine::Handle<engine::GameObject>& hover) {
  // Uses the same address comparison as Highlight, but turns the BubbleFast on the mark's parent
  // on or off, so one mode pulses at a time.
  for (const auto* h : {&Mode1Hover, &Mode2Hover, &Mode3Hover}) {
    if (!*h || !(*h)->transform()->parent()) continue;
    if (auto* pulse = (*h)->transform()->parent()->gameObject()->GetComponent<BubbleFast>())
      pulse->enabled(h == &hover);
  }
}

namespace {
// What each mode button does, in its order: store, highlight, report, hide the banners, ask
// for the interstitial, load.
struct ModeButton {
  int mode;
  bool clearsFreeModeToMission;  // Free mode leaves a pending free-mode mission as it is
  const char* name;              // as analytics names it
  void (AdPlacements::*interstitial)();
  const char* scene;
  bool throughLoader;  // the gameplay scene is loaded behind the loading panel
};
// The row's position is the mode number SelectMode is called with, and its first field is the
// value stored, so keep the two equal. GameOver takes a stored 2 as Parking.
constexpr ModeButton kModeButtons[] = {
    {0, true, "MissionMode", &AdPlacements::ModeSelection_Interstitial_Ad, "LevelSelection", false},
    {1, false, "FreeMode", &AdPlacements::LevelSelection_Interstitial_Ad, "Game Play", true},
    {2, true, "ParkingMode", &AdPlacements::ModeSelection_Interstitial_Ad, "LevelSelectionParking", false},
};
}  // namespace

void modeselection::SelectMode(int mode, const engine::Handle<engine::GameObject>& hover) {
  // The index is not checked, so mode must be 0, 1 or 2.
  const ModeButton& b = kModeButtons[mode];
  PlayNextClickSound();
  if (DataManager* dm = DataMangr.get()) {
    // Stored before any load, because the scene that follows works from the saved mode.
    dm->ModeGetSet(b.mode);
    if (b.clearsFreeModeToMission) dm->FreeModetoMissionGetSet(0);
  }
  Highlight(hover);
  if (RemoteValues* hub = Hub()) {
    hub->LogSelectedMode(b.name);
    hub->Hide_All_Banner_Ad();
    (hub->*b.interstitial)();
  }
  if (!b.throughLoader) {
    engine::SceneManager::LoadScene(b.scene);
    return;
  }
  if (loadingSimp) loadingSimp->SetActive(true);
  // Without a loader the scene is loaded directly, so the button still leads on.
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(b.scene);
  else
    engine::SceneManager::LoadScene(b.scene);
}

void modeselection::Mode1() {
  SelectMode(0, Mode1Hover);
}
void modeselection::Mode2() {
  SelectMode(1, Mode2Hover);
}
void modeselection::Mode3() {
  SelectMode(2, Mode3Hover);
}

void modeselection::FreeModeUnlockWatchVideo() {
  PlayClickSound();
  if (!Online()) return;
  // The reward may come after this screen has gone, so the callback holds a handle and tests it
  // before use.
  engine::Handle<modeselection> self = this;
  if (RemoteValues* hub = Hub())
    hub->DirectControlled_Rewarded_Ad(
        [self] {
          if (self) self->OnVideoUnlockFunctionFreeMode();
        },
        "ModeSelection_Mode_Unlock");
}

void modeselection::ParkingModeUnlockWatchVideo() {
  PlayClickSound();
  if (!Online()) return;
  engine::Handle<modeselection> self = this;
  if (RemoteValues* hub = Hub())
    hub->DirectControlled_Rewarded_Ad(
        [self] {
          if (self) self->OnVideoUnlockFunctionParkingMode();
        },
        "ModeSelection_Mode_Unlock");
}

void modeselection::OnVideoUnlockFunctionFreeMode() {
  DataManager* dm = DataMangr.get();
  if (!dm) return;
  // A count below 2 means this was the last video. From a stored 3, the first reward leaves 2, the
  // second leaves 1, and the third finds 1 and unlocks without lowering the count.
  if (dm->FreeModeUnlockVideoNumGetSet() < 2) {
    StartRoutine(AfterUnlockFreeMode());
    return;
  }
  dm->FreeModeUnlockVideoNumGetSet(dm->FreeModeUnlockVideoNumGetSet() - 1);
  SetText(FreeModeVideoNumText, VideoText(dm->FreeModeUnlockVideoNumGetSet()));
}

void modeselection::OnVideoUnlockFunctionParkingMode() {
  DataManager* dm = DataMangr.get();
  if (!dm) return;
  // Same countdown as for Free mode, on Parking's own counter.
  if (dm->ParkingModeUnlockVideoNumGetSet() < 2) {
    StartRoutine(AfterUnlockParkingMode());
    return;
  }
  dm->ParkingModeUnlockVideoNumGetSet(dm->ParkingModeUnlockVideoNumGetSet() - 1);
  SetText(ParkingModeVideoNumText, VideoText(dm->ParkingModeUnlockVideoNumGetSet()));
}

// Sets by hand what Start would show on a later visit, lock hidden and button enabled, and adds
// the panel, particles and pulse that mark the moment of unlocking.
engine::Routine modeselection::AfterUnlockFreeMode() {
  co_await engine::Wait(0.2);
  if (DataManager* dm = DataMangr.get()) dm->FreeModeUnlockGetSet(1);
  if (FreeModeUnlockPanel) FreeModeUnlockPanel->SetActive(true);
  if (ModeUnlockParticle) ModeUnlockParticle->SetActive(true);
  SetButtonInteractable(Mode2Lock, true);
  if (Mode2Lock) Mode2Lock->SetActive(false);
  Highlight(Mode2Hover);
  Pulse(Mode2Hover);
}

// As for Free mode, but the progress bar has to be shown too, since Start does that only for an
// unlocked Parking mode.
engine::Routine modeselection::AfterUnlockParkingMode() {
  co_await engine::Wait(0.2);
  if (DataManager* dm = DataMangr.get()) dm->ParkingModeUnlockGetSet(1);
  if (ParkingModeUnlockPanel) ParkingModeUnlockPanel->SetActive(true);
  if (ModeUnlockParticle) ModeUnlockParticle->SetActive(true);
  SetButtonInteractable(Mode3Lock, true);
  if (Mode3Lock) Mode3Lock->SetActive(false);
  if (Mode3ProgressionBar) Mode3ProgressionBar->SetActive(true);
  Highlight(Mode3Hover);
  Pulse(Mode3Hover);
}

void modeselection::BackFun() {
  PlayClickSound();
  // The same value the Garage button of the results screen stores, so that "Vehicle Selection"
  // opens on the same panel.
  if (DataManager* dm = DataMangr.get()) dm->CheckMenuOrVehicleSelcGetSet(1);
  if (RemoteValues* hub = Hub()) hub->Back_ModeToGarage_Interstitial_Ad();
  engine::SceneManager::LoadScene("Vehicle Selection");
}

void modeselection::settingBtn() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->Show_SettingPanel_SquareBanner_Ad();
  if (settingPanel) settingPanel->SetActive(true);
}

}  // namespace game
