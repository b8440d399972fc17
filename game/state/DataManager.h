// The persistent game state: every stored key the game owns, cached in a field and
// written through to the preference store by its <Name>GetSet setter.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

// The property table: property, key, type, value loaded when the key is missing.
// The load step reads in this order.
#define FUELRUN_DATA_MANAGER_PROPERTIES(X)                                      \
  X(Privacy, "Privacy", int, 1)                                                 \
  X(RateUs, "RateUs", int, 0)                                                   \
  X(TotalEarning, "TotalEarning", int, 0)                                       \
  X(Sound, "Sound", float, 0.0f)                                                \
  X(Music, "Music", float, 0.0f)                                                \
  X(CarControls, "CarControls", int, 0)                                         \
  X(Quality, "Quality", int, 1)                                                 \
  X(Shadow, "Shadow", int, 0)                                                   \
  X(CheckMenuOrVehicleSelc, "CheckMenuOrVehicleSelc", int, 0)                   \
  X(ActiveCheck, "activecheck", int, 0)                                         \
  X(ActiveCheckTanker, "activecheckTanker", int, 0)                             \
  X(FirstTimeGotoGameplay, "FirstTimeGoToGameplay", int, 0)                     \
  X(CurrentVehicle, "CurrentVehicle", int, 0)                                   \
  X(CurrentTanker, "CurrentTanker", int, 0)                                     \
  X(Mode, "Mode", int, 0)                                                       \
  X(FreeModeUnlock, "FreeModeUnlock", int, 1)                                   \
  X(FreeModeUnlockVideoNum, "FreeModeVideoNum", int, 1)                         \
  X(ParkingModeUnlock, "ParkingModeUnlock", int, 1)                             \
  X(ParkingModeUnlockVideoNum, "ParkingModeVideoNum", int, 1)                   \
  X(UnlockLevel, "UnLockLevel", int, 1)                                         \
  X(UnlockLevelParking, "UnLockLevelParking", int, 1)                           \
  X(CurrentLevel, "CurrentLevel", int, 1)                                       \
  X(Stars, "Stars", int, 1)                                                     \
  X(GPCoins, "GPCoins", int, 0)                                                 \
  X(GameOverStatus, "GameOverStatus", std::string, "LevelCompleted")            \
  X(LevelEarning, "LevelEarning", int, 0)                                       \
  X(Time, "Time", int, 0)                                                       \
  X(FreeModetoMission, "FreeModetoMission", int, 0)                             \
  X(FreeModeMissionNo, "FreeModeMissionNo", int, 0)                             \
  X(CheckAllLevelComplete, "checkAllLevelsComplete", int, 0)                    \
  X(CheckAllLevelsCompleteParking, "checkAllLevelsCompleteParking", int, 0)     \
  X(CheckLevelCompleteNum, "CheckLevelCompleteNum", int, 0)                     \
  X(RepeatcomUnlockPercentage, "repeatcomUnlockPercentage", int, 0)             \
  X(GameoverUnlockLastPercentage, "gameoverUnlockLastPercentage", int, 0)       \
  X(GameoverUnlockLastImageFill, "gameoverUnlockLastImageFill", float, 1.0f)    \
  X(GameoverUnlockLastBarFill, "gameoverUnlockLastBarFill", float, 0.0f)        \
  X(NowCurrentUnlockVehicle, "NowCurrentUnlockVehicle", int, 0)                 \
  X(NowCurrentUnlockTanker, "NowCurrentUnlockTanker", int, 0)                   \
  X(CheckUnlockInGameOver, "CheckUnlockInGameOver", int, 0)                     \
  X(SelectionTruckOrTanker, "SelectionTruckOrTanker", int, 0)                   \
  X(NowTurnTruckOrTanker, "NowTurnTruckOrTanker", int, 0)                       \
  X(RewardString, "R", std::string, "Empty")                                    \
  X(FreeCash, "FreeCash", int, 0)                                               \
  X(RewardedRestart, "RewardedRestart", int, 0)

class DataManager : public engine::Component {
 public:
  // The live state; reads null before the first scene woke and after the run ended.
  static engine::Handle<DataManager> Instance;

  // 1 = show the app-open ad the next time the main menu panel opens. Not stored.
  int AppOpenAddGetSet() const { return AppOpenAdd; }
  void AppOpenAddGetSet(int value) { AppOpenAdd = value; }

#define FUELRUN_DECLARE_PROPERTY(Name, Key, Type, Missing) \
  Type Name##GetSet() const { return Name; }               \
  void Name##GetSet(Type value);                           \
  Type Name = Missing;
  FUELRUN_DATA_MANAGER_PROPERTIES(FUELRUN_DECLARE_PROPERTY)
#undef FUELRUN_DECLARE_PROPERTY

  int AppOpenAdd = 1;

  // Unlock flags: "Vehicle" + number and "Tanker" + number (1-based numbers).
  void SetVehiclePref(int VehicleNumber, int PrefStatus);
  void SetTankerPref(int TankerNumber, int PrefStatus);
  // True only when the stored flag is exactly 1.
  bool GetVehicleUnlocked(int VehicleNumber) const;
  bool GetTankerUnlocked(int TankerNumber) const;

  // The two start-up steps (run by Awake; public for the store's own tests).
  void SetAllPrefOnetime();
  void AsignVeriablesValue();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
