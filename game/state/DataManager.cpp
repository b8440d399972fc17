/*
 * Keeps the player's settings and progress in PlayerPrefs, with a copy of most of them in fields.
 * Awake fills in the first-run values with SetAllPrefOnetime and then loads the fields through the
 * kLoad table, so the order of those two calls matters. From then on each setter goes through Put,
 * which keeps the stored value and the field in step. The numbered vehicle and tanker unlocks have
 * no field: their methods go straight to PlayerPrefs.
 */
#include "game/state/DataManager.h"

#include <algorithm>
#include <variant>

#include "engine/prefs/prefs.h"

namespace game {

using engine::PlayerPrefs;

engine::Handle<DataManager> DataManager::Instance;

namespace {
// The three overloads let Put choose the PlayerPrefs call by the field's type. None of them saves;
// that is left to the caller.
void Store(std::string_view key, int v) {
  PlayerPrefs::SetInt(key, v);
}
void Store(std::string_view key, float v) {
  PlayerPrefs::SetFloat(key, v);
}
void Store(std::string_view key, const std::string& v) {
  PlayerPrefs::SetString(key, v);
}
// The number follows the prefix with no separator or padding: "Vehicle" and 10 give "Vehicle10".
// The literal keys tested in SetAllPrefOnetime rely on this form.
std::string Numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

// The load table: each property's row and field, in load order, with the two special cases
// as columns of their own.
struct LoadRow {
  const StoredKey* key;
  // A pointer to a member, not to a value, so the table can be constant and work for whichever
  // DataManager loads. The alternative it holds also decides whether the key is read as int, float
  // or string.
  std::variant<int DataManager::*, float DataManager::*, std::string DataManager::*> field;
  // Stored as 0 before it is read, so it loads as 0 at every launch.
  bool storeZeroFirst = false;
  // Above this a stored value reads as this (a value no code wrote, such as an old build's).
  int clampMax = -1;
};

// A property without a row here is never read back at launch, even if its setter stores it. Rows
// that leave the last two columns out are neither zeroed nor clamped. CarControls is limited to
// 0..2, and CheckMenuOrVehicleSelc is the one row zeroed before it is read.
const LoadRow kLoad[] = {
    {&keys::Privacy, &DataManager::Privacy},
    {&keys::RateUs, &DataManager::RateUs},
    {&keys::TotalEarning, &DataManager::TotalEarning},
    {&keys::Sound, &DataManager::Sound},
    {&keys::Music, &DataManager::Music},
    {&keys::CarControls, &DataManager::CarControls, false, 2},
    {&keys::Quality, &DataManager::Quality},
    {&keys::Shadow, &DataManager::Shadow},
    {&keys::CheckMenuOrVehicleSelc, &DataManager::CheckMenuOrVehicleSelc, true},
    {&keys::ActiveCheck, &DataManager::ActiveCheck},
    {&keys::ActiveCheckTanker, &DataManager::ActiveCheckTanker},
    {&keys::FirstTimeGotoGameplay, &DataManager::FirstTimeGotoGameplay},
    {&keys::CurrentVehicle, &DataManager::CurrentVehicle},
    {&keys::CurrentTanker, &DataManager::CurrentTanker},
    {&keys::Mode, &DataManager::Mode},
    {&keys::FreeModeUnlock, &DataManager::FreeModeUnlock},
    {&keys::FreeModeUnlockVideoNum, &DataManager::FreeModeUnlockVideoNum},
    {&keys::ParkingModeUnlock, &DataManager::ParkingModeUnlock},
    {&keys::ParkingModeUnlockVideoNum, &DataManager::ParkingModeUnlockVideoNum},
    {&keys::UnlockLevel, &DataManager::UnlockLevel},
    {&keys::UnlockLevelParking, &DataManager::UnlockLevelParking},
    {&keys::CurrentLevel, &DataManager::CurrentLevel},
    {&keys::Stars, &DataManager::Stars},
    {&keys::GPCoins, &DataManager::GPCoins},
    {&keys::GameOverStatus, &DataManager::GameOverStatus},
    {&keys::LevelEarning, &DataManager::LevelEarning},
    {&keys::Time, &DataManager::Time},
    {&keys::FreeModetoMission, &DataManager::FreeModetoMission},
    {&keys::FreeModeMissionNo, &DataManager::FreeModeMissionNo},
    {&keys::CheckAllLevelComplete, &DataManager::CheckAllLevelComplete},
    {&keys::CheckAllLevelsCompleteParking, &DataManager::CheckAllLevelsCompleteParking},
    {&keys::CheckLevelCompleteNum, &DataManager::CheckLevelCompleteNum},
    {&keys::RepeatcomUnlockPercentage, &DataManager::RepeatcomUnlockPercentage},
    {&keys::GameoverUnlockLastPercentage, &DataManager::GameoverUnlockLastPercentage},
    {&keys::GameoverUnlockLastImageFill, &DataManager::GameoverUnlockLastImageFill},
    {&keys::GameoverUnlockLastBarFill, &DataManager::GameoverUnlockLastBarFill},
    {&keys::NowCurrentUnlockVehicle, &DataManager::NowCurrentUnlockVehicle},
    {&keys::NowCurrentUnlockTanker, &DataManager::NowCurrentUnlockTanker},
    {&keys::CheckUnlockInGameOver, &DataManager::CheckUnlockInGameOver},
    {&keys::SelectionTruckOrTanker, &DataManager::SelectionTruckOrTanker},
    {&keys::NowTurnTruckOrTanker, &DataManager::NowTurnTruckOrTanker},
    {&keys::RewardString, &DataManager::RewardString},
    {&keys::FreeCash, &DataManager::FreeCash},
    {&keys::RewardedRestart, &DataManager::RewardedRestart},
};
}  // namespace

// Store, update the field, save: every setter, in that order.
template <class T>
void Put(const StoredKey& key, T& field, const T& value) {
  // T is deduced from both the field and the value, so the two must have exactly the same type; a
  // setter's parameter therefore has to match its field. Every call ends in a Save, which makes
  // setters a poor fit for values that change each frame.
  Store(key.key, value);
  field = value;
  PlayerPrefs::Save();
}

void DataManager::PrivacyGetSet(int value) {
  Put(keys::Privacy, Privacy, value);
}
void DataManager::RateUsGetSet(int value) {
  Put(keys::RateUs, RateUs, value);
}
void DataManager::TotalEarningGetSet(int value) {
  Put(keys::TotalEarning, TotalEarning, value);
}
void DataManager::SoundGetSet(float value) {
  Put(keys::Sound, Sound, value);
}
void DataManager::MusicGetSet(float value) {
  Put(keys::Music, Music, value);
}
// No range check here: a 5 stays 5 in the field until the next load, which reads it as 2.
void DataManager::CarControlsGetSet(int value) {
  Put(keys::CarControls, CarControls, value);
}
void DataManager::QualityGetSet(int value) {
  Put(keys::Quality, Quality, value);
}
void DataManager::ShadowGetSet(int value) {
  Put(keys::Shadow, Shadow, value);
}
// The value lasts only until the next load, since AsignVeriablesValue stores 0 over it before
// reading.
void DataManager::CheckMenuOrVehicleSelcGetSet(int value) {
  Put(keys::CheckMenuOrVehicleSelc, CheckMenuOrVehicleSelc, value);
}
void DataManager::ActiveCheckGetSet(int value) {
  Put(keys::ActiveCheck, ActiveCheck, value);
}
void DataManager::ActiveCheckTankerGetSet(int value) {
  Put(keys::ActiveCheckTanker, ActiveCheckTanker, value);
}
void DataManager::FirstTimeGotoGameplayGetSet(int value) {
  Put(keys::FirstTimeGotoGameplay, FirstTimeGotoGameplay, value);
}
void DataManager::CurrentVehicleGetSet(int value) {
  Put(keys::CurrentVehicle, CurrentVehicle, value);
}
void DataManager::CurrentTankerGetSet(int value) {
  Put(keys::CurrentTanker, CurrentTanker, value);
}
void DataManager::ModeGetSet(int value) {
  Put(keys::Mode, Mode, value);
}
void DataManager::FreeModeUnlockGetSet(int value) {
  Put(keys::FreeModeUnlock, FreeModeUnlock, value);
}
void DataManager::FreeModeUnlockVideoNumGetSet(int value) {
  Put(keys::FreeModeUnlockVideoNum, FreeModeUnlockVideoNum, value);
}
void DataManager::ParkingModeUnlockGetSet(int value) {
  Put(keys::ParkingModeUnlock, ParkingModeUnlock, value);
}
void DataManager::ParkingModeUnlockVideoNumGetSet(int value) {
  Put(keys::ParkingModeUnlockVideoNum, ParkingModeUnlockVideoNum, value);
}
void DataManager::UnlockLevelGetSet(int value) {
  Put(keys::UnlockLevel, UnlockLevel, value);
}
void DataManager::UnlockLevelParkingGetSet(int value) {
  Put(keys::UnlockLevelParking, UnlockLevelParking, value);
}
void DataManager::CurrentLevelGetSet(int value) {
  Put(keys::CurrentLevel, CurrentLevel, value);
}
void DataManager::StarsGetSet(int value) {
  Put(keys::Stars, Stars, value);
}
void DataManager::GPCoinsGetSet(int value) {
  Put(keys::GPCoins, GPCoins, value);
}
// The parameter is a std::string like the field, as Put needs the same type on both sides.
void DataManager::GameOverStatusGetSet(std::string value) {
  Put(keys::GameOverStatus, GameOverStatus, value);
}
void DataManager::LevelEarningGetSet(int value) {
  Put(keys::LevelEarning, LevelEarning, value);
}
void DataManager::TimeGetSet(int value) {
  Put(keys::Time, Time, value);
}
// levelscript::GameCompleteFun tests this property for 1 and then gives the free mode reward.
void DataManager::FreeModetoMissionGetSet(int value) {
  Put(keys::FreeModetoMission, FreeModetoMission, value);
}
void DataManager::FreeModeMissionNoGetSet(int value) {
  Put(keys::FreeModeMissionNo, FreeModeMissionNo, value);
}
void DataManager::CheckAllLevelCompleteGetSet(int value) {
  Put(keys::CheckAllLevelComplete, CheckAllLevelComplete, value);
}
void DataManager::CheckAllLevelsCompleteParkingGetSet(int value) {
  Put(keys::CheckAllLevelsCompleteParking, CheckAllLevelsCompleteParking, value);
}
void DataManager::CheckLevelCompleteNumGetSet(int value) {
  Put(keys::CheckLevelCompleteNum, CheckLevelCompleteNum, value);
}
void DataManager::RepeatcomUnlockPercentageGetSet(int value) {
  Put(keys::RepeatcomUnlockPercentage, RepeatcomUnlockPercentage, value);
}
void DataManager::GameoverUnlockLastPercentageGetSet(int value) {
  Put(keys::GameoverUnlockLastPercentage, GameoverUnlockLastPercentage, value);
}
void DataManager::GameoverUnlockLastImageFillGetSet(float value) {
  Put(keys::GameoverUnlockLastImageFill, GameoverUnlockLastImageFill, value);
}
void DataManager::GameoverUnlockLastBarFillGetSet(float value) {
  Put(keys::GameoverUnlockLastBarFill, GameoverUnlockLastBarFill, value);
}
void DataManager::NowCurrentUnlockVehicleGetSet(int value) {
  Put(keys::NowCurrentUnlockVehicle, NowCurrentUnlockVehicle, value);
}
void DataManager::NowCurrentUnlockTankerGetSet(int value) {
  Put(keys::NowCurrentUnlockTanker, NowCurrentUnlockTanker, value);
}
void DataManager::CheckUnlockInGameOverGetSet(int value) {
  Put(keys::CheckUnlockInGameOver, CheckUnlockInGameOver, value);
}
void DataManager::SelectionTruckOrTankerGetSet(int value) {
  Put(keys::SelectionTruckOrTanker, SelectionTruckOrTanker, value);
}
void DataManager::NowTurnTruckOrTankerGetSet(int value) {
  Put(keys::NowTurnTruckOrTanker, NowTurnTruckOrTanker, value);
}
void DataManager::RewardStringGetSet(std::string value) {
  Put(keys::RewardString, RewardString, value);
}
void DataManager::FreeCashGetSet(int value) {
  Put(keys::FreeCash, FreeCash, value);
}
void DataManager::RewardedRestartGetSet(int value) {
  Put(keys::RewardedRestart, RewardedRestart, value);
}

// The first object registers itself and outlives scene changes; a later one is marked for
// destruction. First-run values have to be stored before the load, or on a fresh install fields
// such as Sound and CurrentVehicle would take their missing-key defaults instead of the values
// written here.
void DataManager::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else {
    engine::Destroy(gameObject());
  }
  // A duplicate still runs both steps before it goes, as the first one did.
  SetAllPrefOnetime();
  AsignVeriablesValue();
}

// A duplicate that goes away is not the registered object, so the survivor's handle stays.
void DataManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Writes first-run values group by group, with one key standing for the whole group: once it
// exists, the group is skipped. Raising a loop's limit therefore does nothing for players who
// already have that key; new entries need a test of their own. Nothing is saved here, as the load
// that follows in Awake ends with a Save.
void DataManager::SetAllPrefOnetime() {
  if (!PlayerPrefs::HasKey("LevelStar0"))
    for (int i = 0; i < 20; ++i)
      PlayerPrefs::SetInt(Numbered("LevelStar", i), -1);
  if (!PlayerPrefs::HasKey("LevelStarParking0"))
    for (int i = 0; i < 10; ++i)
      PlayerPrefs::SetInt(Numbered("LevelStarParking", i), -1);
  // Sound answers for Music too: if only Sound is missing, a stored Music value is overwritten as
  // well.
  if (!PlayerPrefs::HasKey("Sound")) {
    PlayerPrefs::SetFloat("Sound", -20.0f);
    PlayerPrefs::SetFloat("Music", -20.0f);
  }
  // Vehicle numbers run from 1 to 10 but TruckVideoNum from 0 to 9, ten keys each. Vehicle 1
  // starts unlocked, which is why it can also be the current one.
  if (!PlayerPrefs::HasKey("Vehicle1")) {
    PlayerPrefs::SetInt("Vehicle1", 1);
    for (int n = 2; n <= 10; ++n)
      PlayerPrefs::SetInt(Numbered("Vehicle", n), 0);
    for (int i = 0; i <= 9; ++i)
      PlayerPrefs::SetInt(Numbered("TruckVideoNum", i), 1);
    PlayerPrefs::SetInt("CurrentVehicle", 1);
  }
  // The same pattern for five tankers: Tanker1 to Tanker5, but TankerVideoNum0 to TankerVideoNum4.
  if (!PlayerPrefs::HasKey("Tanker1")) {
    PlayerPrefs::SetInt("Tanker1", 1);
    for (int n = 2; n <= 5; ++n)
      PlayerPrefs::SetInt(Numbered("Tanker", n), 0);
    for (int i = 0; i <= 4; ++i)
      PlayerPrefs::SetInt(Numbered("TankerVideoNum", i), 1);
    PlayerPrefs::SetInt("CurrentTanker", 1);
  }
  if (!PlayerPrefs::HasKey("FreeModeMission0"))
    for (int i = 0; i < 5; ++i)
      PlayerPrefs::SetInt(Numbered("FreeModeMission", i), 0);
  // Outside any test, so this goes back to 0 on every launch.
  PlayerPrefs::SetInt(keys::isRandomPlaneTry.key, 0);
}

// Walks kLoad once and copies each stored value into its field, using the key's own default when
// nothing is stored.
void DataManager::AsignVeriablesValue() {
  AppOpenAdd = 1;
  for (const LoadRow& row : kLoad) {
    const StoredKey& k = *row.key;
    // Has to come before the read below, so that the field gets the 0 and not the last session's
    // value.
    if (row.storeZeroFirst) PlayerPrefs::SetInt(k.key, 0);
    // get_if gives null unless the row holds that type, so just one branch runs per row. It
    // returns a pointer to the member pointer, hence the double dereference in the assignments.
    if (auto* i = std::get_if<int DataManager::*>(&row.field)) {
      int value = PlayerPrefs::GetInt(k.key, k.missingInt);
      // With a limit of 2 a stored 7 loads as 2 and a -3 as 0. The default of -1 skips the clamp,
      // so other rows may load negative numbers. Only the field changes; the stored value stays as
      // it was.
      if (row.clampMax >= 0) value = std::clamp(value, 0, row.clampMax);
      this->*(*i) = value;
    } else if (auto* f = std::get_if<float DataManager::*>(&row.field)) {
      this->*(*f) = PlayerPrefs::GetFloat(k.key, k.missingFloat);
    } else if (auto* s = std::get_if<std::string DataManager::*>(&row.field)) {
      this->*(*s) = PlayerPrefs::GetString(k.key, k.missingString);
    }
  }
  // One save for the whole launch: it covers the zeroed row and also everything SetAllPrefOnetime
  // wrote just before.
  PlayerPrefs::Save();
}

// Stores any status as given, but GetVehicleUnlocked accepts only 1 as unlocked. The number counts
// from 1, as in the first-run values, and is not checked.
void DataManager::SetVehiclePref(int VehicleNumber, int PrefStatus) {
  PlayerPrefs::SetInt(Numbered("Vehicle", VehicleNumber), PrefStatus);
  PlayerPrefs::Save();
}

void DataManager::SetTankerPref(int TankerNumber, int PrefStatus) {
  PlayerPrefs::SetInt(Numbered("Tanker", TankerNumber), PrefStatus);
  PlayerPrefs::Save();
}

// Read from PlayerPrefs on each call, so a change by SetVehiclePref shows at once. A number that
// was never stored, such as 11 on a fresh install, falls back to 0 and counts as locked.
bool DataManager::GetVehicleUnlocked(int VehicleNumber) const {
  return PlayerPrefs::GetInt(Numbered("Vehicle", VehicleNumber), 0) == 1;
}

// Works as for vehicles, with 1 to 5 as the numbers stored on the first run.
bool DataManager::GetTankerUnlocked(int TankerNumber) const {
  return PlayerPrefs::GetInt(Numbered("Tanker", TankerNumber), 0) == 1;
}

}  // namespace game
