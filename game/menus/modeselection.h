// The mode screen ("ModeSelection"): Mission, Free and Parking, each career mode's progress,
// the video locks of Free and Parking, and the way on to level selection or free roaming.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class DataManager;

class modeselection : public engine::Component {
 public:
  static engine::Handle<modeselection> instance;

  engine::Handle<DataManager> DataMangr;
  // Each lock sits on its mode button, which is the lock's parent.
  engine::Handle<engine::GameObject> Mode2Lock, Mode3Lock;
  // The parent of each highlight mark carries the pulse.
  engine::Handle<engine::GameObject> Mode1Hover, Mode2Hover, Mode3Hover;
  engine::Handle<engine::GameObject> Mode3ProgressionBar;
  engine::Handle<engine::Text> Mode1ProgressionText, Mode3ProgressionText;
  engine::Handle<engine::Text> FreeModeVideoNumText, ParkingModeVideoNumText;
  engine::Handle<engine::GameObject> FreeModeUnlockPanel, ParkingModeUnlockPanel, ModeUnlockParticle;
  engine::Handle<engine::Text> totalEarningText;
  engine::Handle<engine::GameObject> settingPanel;
  engine::Handle<engine::GameObject> loadingSimp;

  // Buttons.
  void Mode1();
  void Mode2();
  void Mode3();
  void FreeModeUnlockWatchVideo();
  void ParkingModeUnlockWatchVideo();
  void BackFun();
  void settingBtn();

  // Reward callbacks.
  void OnVideoUnlockFunctionFreeMode();
  void OnVideoUnlockFunctionParkingMode();

  // "5 × (frontier − 1)%", or "100%" once the whole career is done; never above 100.
  static std::string ProgressText(int frontier, int levels, int allComplete);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine AfterUnlockFreeMode();
  engine::Routine AfterUnlockParkingMode();
  void SelectMode(int mode, const engine::Handle<engine::GameObject>& hover);
  void Highlight(const engine::Handle<engine::GameObject>& hover);
  void Pulse(const engine::Handle<engine::GameObject>& hover);
  static void SetButtonInteractable(const engine::Handle<engine::GameObject>& lock, bool on);
};

}  // namespace game
