/*
 * Runs the level selection screen, with mode_ supplying the level count, stored progress, scroll
 * step and scenes to load. Start reads the highest open level, called the frontier, from
 * DataManager and derives from it the locks, ticks, highlight, video offer and scroll position. A
 * click stores the chosen level as the current one before the gameplay scene loads. A rewarded
 * video instead raises the frontier by one and reloads this scene, so Start rebuilds the whole
 * view.
 */
#include "game/menus/levelSelectionScript.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/ease.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "game/state/SoundManager.h"
#include "game/ui/BubbleFast.h"

namespace game {

engine::Handle<levelSelectionScript> levelSelectionScript::instance;
engine::Handle<levelSelectionScriptParking> levelSelectionScriptParking::instance;

namespace {

RemoteValues* Hub() {
  return RemoteValues::Instance.get();
}

// Gives null for an index outside the list or an empty handle, so a scene with fewer widgets than
// levels skips the missing ones.
template <class T>
T* At(std::vector<engine::Handle<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get()
                                                             : nullptr;
}

}  // namespace

void levelSelectionScript::Awake() {
  if (!instance) instance = this;
}
void levelSelectionScript::OnDestroy() {
  // Only the registered object clears the handle; destroying a duplicate leaves the first one in
  // place.
  if (instance.get() == this) instance = nullptr;
}
void levelSelectionScriptParking::Awake() {
  if (!instance) instance = this;
}
void levelSelectionScriptParking::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// The frontier is 1-based and stays within 1..levels: with 20 levels, a stored 0 reads as 1 and a
// stored 25 as 20. Without a DataManager only level 1 is open.
int LevelSelection::Frontier() const {
  const DataManager* dm = DataMangr.get();
  int stored = dm ? (mode_.levels == 20 ? dm->UnlockLevelGetSet() : dm->UnlockLevelParkingGetSet()) : 1;
  return std::clamp(stored, 1, mode_.levels);
}

int LevelSelection::AllComplete() const {
  const DataManager* dm = DataMangr.get();
  if (!dm) return 0;
  return mode_.levels == 20 ? dm->CheckAllLevelCompleteGetSet() : dm->CheckAllLevelsCompleteParkingGetSet();
}

void LevelSelection::SetFrontier(int value) {
  if (DataManager* dm = DataMangr.get()) {
    // The level count picks the stored key, and Frontier must test it the same way, or a raised
    // value would be read back from the other mode's key.
    if (mode_.levels == 20)
      dm->UnlockLevelGetSet(value);
    else
      dm->UnlockLevelParkingGetSet(value);
  }
}

// Levels 1 and 2 need no scrolling; after that each level adds one step, so frontier 5 gives three
// times scrollStep.
float LevelSelection::ScrollTarget(const LevelSelectionMode& mode, int frontier) {
  return frontier <= 2 ? 0.0f : mode.scrollStep * static_cast<float>(frontier - 2);
}

// An index outside the list hides every mark.
void LevelSelection::ShowOnly(std::vector<engine::Handle<engine::GameObject>>& marks, int index) {
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marks[i]->SetActive(static_cast<int>(i) == index);
}

void LevelSelection::Start() {
  engine::Time::timeScale(1);
  engine::Screen::sleepTimeout(engine::Screen::kNeverSleep);
  DataMangr = DataManager::Instance;
  int f = Frontier();
  if (DataManager* dm = DataMangr.get()) {
    // Preselects the frontier, so playButtonClicked has a level to start before any level button
    // is pressed.
    dm->CurrentLevelGetSet(f);
  }
  for (int i = 0; i < mode_.levels; ++i) {
    bool open = i < f;
    if (auto* lock = At(locks, i)) lock->SetActive(!open);
    if (auto* button = At(levels, i)) button->interactable(open);
    // With f = 4, indexes 0 to 2 are ticked and index 3 is open but unticked. The frontier cannot
    // pass the last level, so that level's tick needs the separate all-complete flag.
    if (auto* tick = At(TickIcon, i))
      tick->SetActive(i < f - 1 || (i == f - 1 && f == mode_.levels && AllComplete() == 1));
    if (auto* video = At(WatchVideoBtn, i)) video->SetActive(false);
    if (auto* button = At(levels, i))
      if (auto* pulse = button->gameObject()->GetComponent<BubbleFast>()) pulse->enabled(i == f - 1);
  }
  ShowOnly(hover_Levels, f - 1);
  // One video opens one more level: offered on the first locked level, never past the career.
  if (f < mode_.levels)
    if (auto* video = At(WatchVideoBtn, f)) video->SetActive(true);
  if (totalEarningText && DataMangr) totalEarningText->text(std::to_string(DataMangr->TotalEarningGetSet()));
  if (scroller) scroller->value(1);
  // Must be set before the routine starts, as it is the end value of the tween that runs from 1.
  ScrollerCurrentValue = ScrollTarget(mode_, f);
  StartRoutine(ScrollerAnimation());
  if (RemoteValues* hub = Hub()) hub->Show_LevelSelection_Banner_Ad();
}

engine::Routine LevelSelection::ScrollerAnimation() {
  co_await engine::Wait(0.5);
  // The tween calls back over later frames, so it holds a handle and checks it instead of using a
  // raw this.
  engine::Handle<LevelSelection> self = this;
  scrollTween_ = engine::Tween::Value(
                     1.0f, ScrollerCurrentValue, 1.5f,
                     [self](float a) {
                       if (self) self->ScrollerAnimationEvent(a);
                     },
                     this)
                     .SetEase(engine::Ease::kOutQuad);
}

void LevelSelection::ScrollerAnimationEvent(float a) {
  if (scroller) scroller->value(a);
}

void LevelSelection::LevelButtonClicked(int level) {
  // A locked level's button is not interactable; a call for one is refused all the same.
  if (level < 1 || level > Frontier()) return;
  PlayClickSound();
  // Levels count from 1 and the marks from 0.
  ShowOnly(hover_Levels, level - 1);
  if (DataManager* dm = DataMangr.get()) dm->CurrentLevelGetSet(level);
  if (RemoteValues* hub = Hub()) {
    hub->LogSelectedLevel(level);
    hub->LogModeNSelectedLevel(mode_.modeName, level);
    hub->Hide_All_Banner_Ad();
    hub->LevelSelection_Interstitial_Ad();
  }
  if (loadingSimp) loadingSimp->SetActive(true);
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(mode_.gameplay);
  else
    engine::SceneManager::LoadScene(mode_.gameplay);
}

void LevelSelection::playButtonClicked() {
  if (!mode_.playButton) return;
  int level = DataMangr ? DataMangr->CurrentLevelGetSet() : 1;
  if (RemoteValues* hub = Hub()) {
    hub->LogSelectedLevel(level);
    hub->LogModeNSelectedLevel(mode_.modeName, level);
  }
  if (loadingSimp) loadingSimp->SetActive(true);
  if (LoadingSimple::instance)
    LoadingSimple::instance->LoadLevel(mode_.gameplay);
  else
    engine::SceneManager::LoadScene(mode_.gameplay);
}

void LevelSelection::BackButtonClicked() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->Back_LevelToMode_Interstitial_Ad();
  engine::SceneManager::LoadScene("ModeSelection");
}

void LevelSelection::WatchVideotoUnlockLevel() {
  PlayClickSound();
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable) return;
  if (Frontier() >= mode_.levels) return;
  engine::Handle<LevelSelection> self = this;
  if (RemoteValues* hub = Hub())
    hub->UnlockMission_Rewarded_Ad([self] {
      // The reward can arrive after this screen is gone, hence the handle check.
      if (self) self->DoUnlockLevel();
    });
}

void LevelSelection::DoUnlockLevel() {
  // Reads the frontier again when the reward arrives, so the limit holds for the progress stored
  // at that moment.
  int f = Frontier();
  if (f >= mode_.levels) return;
  SetFrontier(f + 1);
  engine::SceneManager::LoadScene(mode_.scene);
}

void LevelSelection::settingBtn() {
  PlayClickSound();
  if (RemoteValues* hub = Hub()) hub->Show_SettingPanel_SquareBanner_Ad();
  if (settingPanel) settingPanel->SetActive(true);
}

}  // namespace game
