/*
 * Measures a level as the difference between two game-time readings; a pause is taken out by
 * moving the start forward, so no sum of paused time is kept. The CompleteLevelTimer overloads
 * share Finish, which ends the timing and stores the result, and differ only in the labels they
 * hand to the hub. Events and log lines go through RemoteValues::Instance and are dropped when it
 * is empty, while the timing itself still works.
 */
#include "game/analytics/LevelTimeCalculation.h"

#include <string>

#include "engine/text.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/HubAnalytics.h"

namespace game {

engine::Handle<LevelTimeCalculation> LevelTimeCalculation::Instance;

namespace {
void HubLog(const std::string& line) {
  if (RemoteValues* hub = RemoteValues::Instance.get()) hub->DebugLog(line);
}
}  // namespace

void LevelTimeCalculation::Awake() {
  if (!Instance) Instance = this;
}

void LevelTimeCalculation::OnDestroy() {
  // A later timer never took the slot, so its destruction must not clear the first one's entry.
  if (Instance.get() == this) Instance = nullptr;
}

void LevelTimeCalculation::StartLevelTimer() {
  startTime = engine::Time::time();
  isPaused = false;
  isTimerStarted = true;
  pausedTime = 0;
}

void LevelTimeCalculation::PauseLevelTimer() {
  if (isPaused) return;
  pausedTime = engine::Time::time();
  isPaused = true;
}

void LevelTimeCalculation::ResumeLevelTimer() {
  if (!isPaused) return;
  isPaused = false;
  // Shifting the start by the pause's length hides the pause: started at 10, paused at 25, resumed
  // at 40 gives a start of 25, so finishing at 55 measures 30 s.
  startTime += engine::Time::time() - pausedTime;
}

bool LevelTimeCalculation::Finish() {
  if (!isTimerStarted) {
    HubLog("Error: Level Timer has not been started.");
    return false;
  }
  // Cleared first, so a second completion of the same run stops at the check above and sends no
  // second event.
  isTimerStarted = false;
  // Closes a pause that is still open; otherwise its span would count as played time.
  ResumeLevelTimer();
  TotalTimeSpent = engine::Time::time() - startTime;
  HubLog("Time spent on level: " + engine::FloatToText(TotalTimeSpent) + " seconds");
  return true;
}

void LevelTimeCalculation::CompleteLevelTimer(int levelNumber) {
  if (!Finish()) return;
  if (RemoteValues* hub = RemoteValues::Instance.get())
    hub->LogAverageTimeEvent(levelNumber, AnalyticsText::WholeNumber(TotalTimeSpent));
}

void LevelTimeCalculation::CompleteLevelTimer(std::string_view modeName, int levelNumber) {
  if (!Finish()) return;
  if (RemoteValues* hub = RemoteValues::Instance.get())
    hub->LogAverageTimeEvent(modeName, levelNumber, AnalyticsText::WholeNumber(TotalTimeSpent));
}

void LevelTimeCalculation::CompleteLevelTimer(std::string_view modeName, std::string_view envName,
                                              int levelNumber) {
  if (!Finish()) return;
  if (RemoteValues* hub = RemoteValues::Instance.get())
    hub->LogAverageTimeEvent(modeName, envName, levelNumber, AnalyticsText::WholeNumber(TotalTimeSpent));
}

void LevelTimeCalculation::GameFailResetTime() {
  startTime = engine::Time::time();
  isPaused = false;
  // With the flag down, a completion that follows only logs the error line; TotalTimeSpent keeps
  // the previous measurement.
  isTimerStarted = false;
  pausedTime = 0;
}

void LevelTimeCalculation::StartLevel() {
  if (RemoteValues* hub = RemoteValues::Instance.get()) hub->LogLevelStart("TestMode", 1);
}

void LevelTimeCalculation::EndLevel() {
  if (RemoteValues* hub = RemoteValues::Instance.get()) hub->LogLevelCompleteSuccessful("TestMode", 1, 0);
}

}  // namespace game
