// The persistent game state: every stored key the game owns, cached in a field and
// written through to the preference store by its <Name>GetSet setter.
#pragma once

#include <string>

#include "engine/object.h"
#include "game/state/StoredKeys.h"

namespace game {

// Keeps the game's stored values in memory, so that a read costs no access to the store. The
// fields start at the defaults of the key table, receive the stored values when the component
// wakes and are changed through the setters from then on. Other components reach the object
// through the static handle and have to test it for null; the sound manager then falls back on the
// preference store. The fields are public, so a direct assignment changes the cache alone and is
// not kept for the next launch. Vehicle and tanker unlock flags have no field here and are reached
// by number.
class DataManager : public engine::Component {
 public:
  // The live state; reads null before the first scene woke and after the run ended.
  static engine::Handle<DataManager> Instance;

  // 1 = show the app-open ad the next time the main menu panel opens. Not stored.
  int AppOpenAddGetSet() const { return AppOpenAdd; }
  // Changes memory only, so a newly created object starts at 1 again. Splash writes 0 on an
  // install's first launch and 1 on later ones, before the menu scene is loaded.
  void AppOpenAddGetSet(int value) { AppOpenAdd = value; }

  // One property per stored key (keys and missing values: StoredKeys.h): the getter reads the
  // cached field, the setter stores the value, updates the field and saves the store.
  int PrivacyGetSet() const { return Privacy; }
  // Getter and setter share one name and differ by the argument: PrivacyGetSet() reads,
  // PrivacyGetSet(1) writes. The pairs below follow the same pattern, so taking the address of one
  // needs a cast or a typed target to pick the overload.
  void PrivacyGetSet(int value);
  int RateUsGetSet() const { return RateUs; }
  void RateUsGetSet(int value);
  int TotalEarningGetSet() const { return TotalEarning; }
  // Takes the new total, not an amount to add. To add 50 to a total of 200, the caller passes
  // TotalEarningGetSet() + 50, which is 250; passing 50 alone would replace the total by 50.
  void TotalEarningGetSet(int value);
  float SoundGetSet() const { return Sound; }
  // A mixer level in dB, not a volume from 0 to 1: SoundManager passes the cached value unchanged
  // to "SoundVol" when it starts. Its constants for on and off are -20 and -80.
  void SoundGetSet(float value);
  float MusicGetSet() const { return Music; }
  // Uses the same dB scale as the sound level, but ends up in "MusicVol", which governs the
  // truck's radio as well as the music.
  void MusicGetSet(float value);
  int CarControlsGetSet() const { return CarControls; }
  void CarControlsGetSet(int value);
  int QualityGetSet() const { return Quality; }
  void QualityGetSet(int value);
  int ShadowGetSet() const { return Shadow; }
  void ShadowGetSet(int value);
  int CheckMenuOrVehicleSelcGetSet() const { return CheckMenuOrVehicleSelc; }
  void CheckMenuOrVehicleSelcGetSet(int value);
  int ActiveCheckGetSet() const { return ActiveCheck; }
  void ActiveCheckGetSet(int value);
  int ActiveCheckTankerGetSet() const { return ActiveCheckTanker; }
  void ActiveCheckTankerGetSet(int value);
  int FirstTimeGotoGameplayGetSet() const { return FirstTimeGotoGameplay; }
  void FirstTimeGotoGameplayGetSet(int value);
  int CurrentVehicleGetSet() const { return CurrentVehicle; }
  void CurrentVehicleGetSet(int value);
  int CurrentTankerGetSet() const { return CurrentTanker; }
  void CurrentTankerGetSet(int value);
  int ModeGetSet() const { return Mode; }
  void ModeGetSet(int value);
  int FreeModeUnlockGetSet() const { return FreeModeUnlock; }
  void FreeModeUnlockGetSet(int value);
  int FreeModeUnlockVideoNumGetSet() const { return FreeModeUnlockVideoNum; }
  void FreeModeUnlockVideoNumGetSet(int value);
  int ParkingModeUnlockGetSet() const { return ParkingModeUnlock; }
  void ParkingModeUnlockGetSet(int value);
  int ParkingModeUnlockVideoNumGetSet() const { return ParkingModeUnlockVideoNum; }
  void ParkingModeUnlockVideoNumGetSet(int value);
  int UnlockLevelGetSet() const { return UnlockLevel; }
  void UnlockLevelGetSet(int value);
  int UnlockLevelParkingGetSet() const { return UnlockLevelParking; }
  void UnlockLevelParkingGetSet(int value);
  int CurrentLevelGetSet() const { return CurrentLevel; }
  void CurrentLevelGetSet(int value);
  int StarsGetSet() const { return Stars; }
  void StarsGetSet(int value);
  int GPCoinsGetSet() const { return GPCoins; }
  void GPCoinsGetSet(int value);
  // Returns a copy, so editing the result leaves the cached text as it was; a new text has to go
  // through the setter.
  std::string GameOverStatusGetSet() const { return GameOverStatus; }
  void GameOverStatusGetSet(std::string value);
  int LevelEarningGetSet() const { return LevelEarning; }
  void LevelEarningGetSet(int value);
  int TimeGetSet() const { return Time; }
  void TimeGetSet(int value);
  int FreeModetoMissionGetSet() const { return FreeModetoMission; }
  void FreeModetoMissionGetSet(int value);
  int FreeModeMissionNoGetSet() const { return FreeModeMissionNo; }
  void FreeModeMissionNoGetSet(int value);
  int CheckAllLevelCompleteGetSet() const { return CheckAllLevelComplete; }
  void CheckAllLevelCompleteGetSet(int value);
  int CheckAllLevelsCompleteParkingGetSet() const { return CheckAllLevelsCompleteParking; }
  void CheckAllLevelsCompleteParkingGetSet(int value);
  int CheckLevelCompleteNumGetSet() const { return CheckLevelCompleteNum; }
  void CheckLevelCompleteNumGetSet(int value);
  int RepeatcomUnlockPercentageGetSet() const { return RepeatcomUnlockPercentage; }
  void RepeatcomUnlockPercentageGetSet(int value);
  int GameoverUnlockLastPercentageGetSet() const { return GameoverUnlockLastPercentage; }
  void GameoverUnlockLastPercentageGetSet(int value);
  float GameoverUnlockLastImageFillGetSet() const { return GameoverUnlockLastImageFill; }
  // Takes a float, like the bar's setter below. The percentage setters above take int, so a
  // fraction passed to them is cut off: 37.5 arrives as 37.
  void GameoverUnlockLastImageFillGetSet(float value);
  float GameoverUnlockLastBarFillGetSet() const { return GameoverUnlockLastBarFill; }
  void GameoverUnlockLastBarFillGetSet(float value);
  int NowCurrentUnlockVehicleGetSet() const { return NowCurrentUnlockVehicle; }
  void NowCurrentUnlockVehicleGetSet(int value);
  int NowCurrentUnlockTankerGetSet() const { return NowCurrentUnlockTanker; }
  void NowCurrentUnlockTankerGetSet(int value);
  int CheckUnlockInGameOverGetSet() const { return CheckUnlockInGameOver; }
  void CheckUnlockInGameOverGetSet(int value);
  int SelectionTruckOrTankerGetSet() const { return SelectionTruckOrTanker; }
  void SelectionTruckOrTankerGetSet(int value);
  int NowTurnTruckOrTankerGetSet() const { return NowTurnTruckOrTanker; }
  void NowTurnTruckOrTankerGetSet(int value);
  std::string RewardStringGetSet() const { return RewardString; }
  void RewardStringGetSet(std::string value);
  int FreeCashGetSet() const { return FreeCash; }
  void FreeCashGetSet(int value);
  int RewardedRestartGetSet() const { return RewardedRestart; }
  void RewardedRestartGetSet(int value);

  // The cached fields, loaded at wake.
  int AppOpenAdd = 1;
  // These initialisers hold from construction until the stored values are loaded, so a read before
  // that gets the defaults and not the player's values. A new field has to name the entry of its
  // own key and the member of its own type: missingInt, missingFloat or missingString.
  int Privacy = keys::Privacy.missingInt;
  int RateUs = keys::RateUs.missingInt;
  int TotalEarning = keys::TotalEarning.missingInt;
  // SoundManager reads this field and Music through a pointer to a float member, so both have to
  // stay accessible to it and keep their type.
  float Sound = keys::Sound.missingFloat;
  float Music = keys::Music.missingFloat;
  int CarControls = keys::CarControls.missingInt;
  int Quality = keys::Quality.missingInt;
  int Shadow = keys::Shadow.missingInt;
  int CheckMenuOrVehicleSelc = keys::CheckMenuOrVehicleSelc.missingInt;
  int ActiveCheck = keys::ActiveCheck.missingInt;
  int ActiveCheckTanker = keys::ActiveCheckTanker.missingInt;
  int FirstTimeGotoGameplay = keys::FirstTimeGotoGameplay.missingInt;
  int CurrentVehicle = keys::CurrentVehicle.missingInt;
  int CurrentTanker = keys::CurrentTanker.missingInt;
  int Mode = keys::Mode.missingInt;
  int FreeModeUnlock = keys::FreeModeUnlock.missingInt;
  int FreeModeUnlockVideoNum = keys::FreeModeUnlockVideoNum.missingInt;
  int ParkingModeUnlock = keys::ParkingModeUnlock.missingInt;
  int ParkingModeUnlockVideoNum = keys::ParkingModeUnlockVideoNum.missingInt;
  int UnlockLevel = keys::UnlockLevel.missingInt;
  int UnlockLevelParking = keys::UnlockLevelParking.missingInt;
  int CurrentLevel = keys::CurrentLevel.missingInt;
  int Stars = keys::Stars.missingInt;
  int GPCoins = keys::GPCoins.missingInt;
  // The braces construct the string directly, which also works for a default held as a
  // string_view, whose conversion to std::string is explicit.
  std::string GameOverStatus{keys::GameOverStatus.missingString};
  int LevelEarning = keys::LevelEarning.missingInt;
  int Time = keys::Time.missingInt;
  int FreeModetoMission = keys::FreeModetoMission.missingInt;
  int FreeModeMissionNo = keys::FreeModeMissionNo.missingInt;
  int CheckAllLevelComplete = keys::CheckAllLevelComplete.missingInt;
  int CheckAllLevelsCompleteParking = keys::CheckAllLevelsCompleteParking.missingInt;
  int CheckLevelCompleteNum = keys::CheckLevelCompleteNum.missingInt;
  int RepeatcomUnlockPercentage = keys::RepeatcomUnlockPercentage.missingInt;
  int GameoverUnlockLastPercentage = keys::GameoverUnlockLastPercentage.missingInt;
  float GameoverUnlockLastImageFill = keys::GameoverUnlockLastImageFill.missingFloat;
  float GameoverUnlockLastBarFill = keys::GameoverUnlockLastBarFill.missingFloat;
  int NowCurrentUnlockVehicle = keys::NowCurrentUnlockVehicle.missingInt;
  int NowCurrentUnlockTanker = keys::NowCurrentUnlockTanker.missingInt;
  int CheckUnlockInGameOver = keys::CheckUnlockInGameOver.missingInt;
  int SelectionTruckOrTanker = keys::SelectionTruckOrTanker.missingInt;
  int NowTurnTruckOrTanker = keys::NowTurnTruckOrTanker.missingInt;
  std::string RewardString{keys::RewardString.missingString};
  int FreeCash = keys::FreeCash.missingInt;
  int RewardedRestart = keys::RewardedRestart.missingInt;

  // Unlock flags: "Vehicle" + number and "Tanker" + number (1-based numbers).
  void SetVehiclePref(int VehicleNumber, int PrefStatus);
  // A caller with a zero-based index adds one first: index 2 is tanker 3, whose key is "Tanker3".
  // A status other than 1, such as 2, reads back as locked.
  void SetTankerPref(int TankerNumber, int PrefStatus);
  // True only when the stored flag is exactly 1.
  bool GetVehicleUnlocked(int VehicleNumber) const;
  // Tankers and vehicles are numbered separately: unlocking vehicle 3 sets "Vehicle3" and leaves
  // the answer for tanker 3 unchanged.
  bool GetTankerUnlocked(int TankerNumber) const;

  // The two start-up steps (run by Awake; public for the store's own tests).
  void SetAllPrefOnetime();
  void AsignVeriablesValue();

 protected:
  // Other components' Awake code can't count on a live Instance or on loaded fields unless the
  // wake order is known. SoundManager reads its levels in Start and Splash uses the state after a
  // wait.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
