// The level timer: game time spent in a level, without the time spent in full-screen ads,
// reported as an average-time event when the level completes.
//
// Who calls it: a run calls StartLevelTimer when its controls come on, and CompleteLevelTimer
// (with its mode and level) when its outcome, completed or failed, is stored, so every played
// run sends its average-time event; GameFailResetTime drops a run that ends without an
// outcome. The gameplay HUD makes those calls. The ad adapters call PauseLevelTimer when a
// full-screen ad opens and ResumeLevelTimer when it closes.
//
// Game time stops while the time scale is 0, so a paused game adds nothing either.
#pragma once

#include <string_view>

#include "engine/object.h"

namespace game {

class LevelTimeCalculation : public engine::Component {
 public:
  // The first timer to wake.
  static engine::Handle<LevelTimeCalculation> Instance;

  float startTime = 0;       // s, game time the timing began, moved on by closed pauses
  float pausedTime = 0;      // s, game time the open pause began
  float TotalTimeSpent = 0;  // s, the last measured level time
  bool isPaused = false;
  bool isTimerStarted = false;

  // Main thread, all of them. Starting again restarts the timing.
  void StartLevelTimer();
  // Opens a pause; a second pause keeps the first one's start.
  void PauseLevelTimer();
  // Closes the open pause, so its span does not count; without one it does nothing.
  void ResumeLevelTimer();
  // Ends the timing and sends the matching average-time event with the whole seconds spent;
  // without a started timer it only logs an error line.
  void CompleteLevelTimer(int levelNumber);
  void CompleteLevelTimer(std::string_view modeName, int levelNumber);
  void CompleteLevelTimer(std::string_view modeName, std::string_view envName, int levelNumber);
  // Drops the level's time without an event.
  void GameFailResetTime();
  // Test operations: the start and completion events of "TestMode" level 1.
  void StartLevel();
  void EndLevel();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Ends the timing; false (after the error line) when none was started.
  bool Finish();
};

}  // namespace game
