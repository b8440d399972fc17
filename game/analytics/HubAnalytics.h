// The game's event vocabulary: one operation per kind of event, carried by the ad hub
// (RemoteValues derives from this), each sending to GameAnalytics, AppMetrica and Firebase
// in that order. All operations run on the main thread, return nothing and never fail
// towards the caller: a back-end that is not ready drops the event. Calling one twice sends
// the event twice.
#pragma once

#include <string>
#include <string_view>

namespace game {

class RemoteValues;

// How numbers are written into event names, shared by every event.
struct AnalyticsText {
  // A level number or a time in whole seconds: decimal digits, a minus sign when negative.
  static std::string Integer(int n);
  // A score or a time as a whole number: truncated toward zero (NaN gives 0; values beyond
  // the int range stop at its ends).
  static int WholeNumber(float value);
  // An amount in the default float-to-text form (100 -> "100", 12.5 -> "12.5").
  static std::string Amount(float value);
};

class HubAnalytics {
 public:
  // Screen and button events (GameAnalytics design events).
  void LogOpenFirst_FTUX();
  void LogOpenFirst();
  void LogGameStart();
  void LogPlayerProfile();
  void LogPlayButton();
  void LogCharacterSelected();
  void LogVehicle_Selected();
  void LogWeapon_Selected();
  void LogGameCompleteHome();
  void LogGameCompleteRestart();
  void LogGameCompleteNext();
  void LogGameFailedHome();
  void LogGameFailedRestart();
  void LogGamePauseHome();
  void LogGamePauseRestart();
  void LogGamePauseResume();
  void LogCustomFTUXEvent(std::string_view eventName);
  void LogCustomEvent(std::string_view eventName);

  // Selection events (design events).
  void LogSelectedLevel(int n);
  void LogSelectedMode(std::string_view mode);
  void LogModeNSelectedLevel(std::string_view mode, int n);
  void LogSelectedEnviornment(std::string_view env);
  void LogSelectedEnviornmentMode(std::string_view env, std::string_view mode);
  void LogSelectedEnviornmentModeLevel(std::string_view mode, std::string_view env, int n);

  // Level progression (GameAnalytics progression events; complete and fail carry the score).
  void LogLevelStart(int n);
  void LogLevelStart(std::string_view mode, int n);
  void LogLevelStart(std::string_view mode, std::string_view env, int n);
  void LogLevelCompleteSuccessful(int n, float score);
  void LogLevelCompleteSuccessful(std::string_view mode, int n, float score);
  void LogLevelCompleteSuccessful(std::string_view mode, std::string_view env, int n, float score);
  void LogLevelCompleteFailed(int n, float score);
  void LogLevelCompleteFailed(std::string_view mode, int n, float score);
  void LogLevelCompleteFailed(std::string_view mode, std::string_view env, int n, float score);

  // First-time-user levels.
  void LogLevelStart_FTUX(std::string_view levelName, int n);
  void LogLevelCompleteFailed_FTUX(std::string_view levelName, int n, float score);
  void LogLevelCompleteSuccessful_FTUX(std::string_view levelName, int n, float score);

  // Tasks.
  void LogTaskStart(std::string_view taskName);
  void LogTaskFailed(std::string_view taskName, float taskScore);
  void LogTaskSuccessful(std::string_view taskName, float taskScore);

  // Economy (GameAnalytics resource events).
  void LogResourceEvent(bool isAdd, float Ammount, std::string_view ItemType);
  void LogRewardEvent(float rewardAmount, std::string_view rewardType);

  // Average time in a level, t in whole seconds (no Firebase event).
  void LogAverageTimeEvent(int n, int t);
  void LogAverageTimeEvent(std::string_view mode, int n, int t);
  void LogAverageTimeEvent(std::string_view mode, std::string_view env, int n, int t);

  // An AppMetrica event without parameters, sent at once.
  void Log_CustomAppMatrica_Event(std::string_view name);
  // A Firebase event without parameters; dropped while Firebase is not initialised.
  void Log_CustomFireBase_Event(std::string_view name);

 protected:
  HubAnalytics() = default;
  ~HubAnalytics() = default;
};

}  // namespace game
