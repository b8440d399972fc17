// The level lists of the two career modes: "LevelSelection" (20 Mission levels) and
// "LevelSelectionParking" (10 Parking levels). One design; the rows of kMission and kParking
// are everything the two differ in.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class DataManager;

struct LevelSelectionMode {
  const char* scene;     // this screen's own scene
  const char* gameplay;  // the scene a level is played in
  const char* modeName;  // the mode as analytics names it
  int levels;            // how many levels the career has
  float scrollStep;      // scroll target per level past the second
  bool playButton;       // the screen has a Play button for the preselected level
};

class LevelSelection : public engine::Component {
 public:
  engine::Handle<DataManager> DataMangr;
  // Per level, in level order (entry i is level i + 1).
  std::vector<engine::Handle<engine::Button>> levels;
  std::vector<engine::Handle<engine::GameObject>> locks, hover_Levels, TickIcon, WatchVideoBtn;
  engine::Handle<engine::Text> totalEarningText;
  engine::Handle<engine::Scrollbar> scroller;
  float ScrollerCurrentValue = 0;  // the scroll target
  engine::Handle<engine::GameObject> loadingSimp, settingPanel;

  void LevelButtonClicked(int level);  // 1-based
  void playButtonClicked();            // the Mission screen only
  void BackButtonClicked();
  void WatchVideotoUnlockLevel();
  void settingBtn();
  void DoUnlockLevel();  // reward callback
  void ScrollerAnimationEvent(float a);

  const LevelSelectionMode& mode() const { return mode_; }
  // The stored frontier, read within 1..levels.
  int Frontier() const;
  // 0 at the first two levels, then a step per level.
  static float ScrollTarget(const LevelSelectionMode& mode, int frontier);

 protected:
  explicit LevelSelection(const LevelSelectionMode& mode) : mode_(mode) {}
  void Start() override;

 private:
  engine::Routine ScrollerAnimation();
  int AllComplete() const;
  void SetFrontier(int value);
  void ShowOnly(std::vector<engine::Handle<engine::GameObject>>& marks, int index);

  const LevelSelectionMode& mode_;
  engine::TweenHandle scrollTween_;
};

inline constexpr LevelSelectionMode kMissionLevelSelection{"LevelSelection", "Game Play", "MissionMode", 20,
                                                           0.055f,           true};
inline constexpr LevelSelectionMode kParkingLevelSelection{
    "LevelSelectionParking", "GamePlayParking", "ParkingMode", 10, 0.11f, false};

class levelSelectionScript : public LevelSelection {
 public:
  static engine::Handle<levelSelectionScript> instance;
  levelSelectionScript() : LevelSelection(kMissionLevelSelection) {}

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class levelSelectionScriptParking : public LevelSelection {
 public:
  static engine::Handle<levelSelectionScriptParking> instance;
  levelSelectionScriptParking() : LevelSelection(kParkingLevelSelection) {}

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
