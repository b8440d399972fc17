// Every key the game keeps in the preference store, in one place: its type, the value a
// missing key reads as, and who reads and writes it. DataManager's properties come first, in
// their load order; then the keys other code reads and writes directly; then the numbered
// families ("LevelStar" + 0..19). A new stored key is added here before it is used.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

enum class StoredType { Int, Float, String };

struct StoredKey {
  std::string_view key;
  StoredType type;
  // The value a missing key reads as (the field of its type).
  int missingInt = 0;
  float missingFloat = 0;
  std::string_view missingString;
  // Who writes it: "DataManager" for its cached properties, else the code that uses it.
  std::string_view owner;
};

// A numbered family: prefix + n, for n from `first` to `last` ("LevelStar" + 0 is LevelStar0).
struct StoredKeyFamily {
  std::string_view prefix;
  int first, last;
  StoredType type;
  int missingInt;
  std::string_view owner;
  std::string At(int n) const { return std::string(prefix) + std::to_string(n); }
};

namespace keys {

constexpr StoredKey Int(std::string_view key, int missing, std::string_view owner) {
  return {key, StoredType::Int, missing, 0, {}, owner};
}
constexpr StoredKey Float(std::string_view key, float missing, std::string_view owner) {
  return {key, StoredType::Float, 0, missing, {}, owner};
}
constexpr StoredKey String(std::string_view key, std::string_view missing, std::string_view owner) {
  return {key, StoredType::String, 0, 0, missing, owner};
}

// ---- DataManager's properties, in load order (each has its <Name>GetSet) ----
inline constexpr StoredKey Privacy = Int("Privacy", 1, "DataManager");
inline constexpr StoredKey RateUs = Int("RateUs", 0, "DataManager");
inline constexpr StoredKey TotalEarning = Int("TotalEarning", 0, "DataManager");
inline constexpr StoredKey Sound = Float("Sound", 0.0f, "DataManager");
inline constexpr StoredKey Music = Float("Music", 0.0f, "DataManager");
inline constexpr StoredKey CarControls = Int("CarControls", 0, "DataManager");
inline constexpr StoredKey Quality = Int("Quality", 1, "DataManager");
inline constexpr StoredKey Shadow = Int("Shadow", 0, "DataManager");
inline constexpr StoredKey CheckMenuOrVehicleSelc = Int("CheckMenuOrVehicleSelc", 0, "DataManager");
inline constexpr StoredKey ActiveCheck = Int("activecheck", 0, "DataManager");
inline constexpr StoredKey ActiveCheckTanker = Int("activecheckTanker", 0, "DataManager");
inline constexpr StoredKey FirstTimeGotoGameplay = Int("FirstTimeGoToGameplay", 0, "DataManager");
inline constexpr StoredKey CurrentVehicle = Int("CurrentVehicle", 0, "DataManager");
inline constexpr StoredKey CurrentTanker = Int("CurrentTanker", 0, "DataManager");
inline constexpr StoredKey Mode = Int("Mode", 0, "DataManager");
inline constexpr StoredKey FreeModeUnlock = Int("FreeModeUnlock", 1, "DataManager");
inline constexpr StoredKey FreeModeUnlockVideoNum = Int("FreeModeVideoNum", 1, "DataManager");
inline constexpr StoredKey ParkingModeUnlock = Int("ParkingModeUnlock", 1, "DataManager");
inline constexpr StoredKey ParkingModeUnlockVideoNum = Int("ParkingModeVideoNum", 1, "DataManager");
inline constexpr StoredKey UnlockLevel = Int("UnLockLevel", 1, "DataManager");
inline constexpr StoredKey UnlockLevelParking = Int("UnLockLevelParking", 1, "DataManager");
inline constexpr StoredKey CurrentLevel = Int("CurrentLevel", 1, "DataManager");
inline constexpr StoredKey Stars = Int("Stars", 1, "DataManager");
inline constexpr StoredKey GPCoins = Int("GPCoins", 0, "DataManager");
inline constexpr StoredKey GameOverStatus = String("GameOverStatus", "LevelCompleted", "DataManager");
inline constexpr StoredKey LevelEarning = Int("LevelEarning", 0, "DataManager");
inline constexpr StoredKey Time = Int("Time", 0, "DataManager");
inline constexpr StoredKey FreeModetoMission = Int("FreeModetoMission", 0, "DataManager");
inline constexpr StoredKey FreeModeMissionNo = Int("FreeModeMissionNo", 0, "DataManager");
inline constexpr StoredKey CheckAllLevelComplete = Int("checkAllLevelsComplete", 0, "DataManager");
inline constexpr StoredKey CheckAllLevelsCompleteParking =
    Int("checkAllLevelsCompleteParking", 0, "DataManager");
inline constexpr StoredKey CheckLevelCompleteNum = Int("CheckLevelCompleteNum", 0, "DataManager");
inline constexpr StoredKey RepeatcomUnlockPercentage = Int("repeatcomUnlockPercentage", 0, "DataManager");
inline constexpr StoredKey GameoverUnlockLastPercentage =
    Int("gameoverUnlockLastPercentage", 0, "DataManager");
inline constexpr StoredKey GameoverUnlockLastImageFill =
    Float("gameoverUnlockLastImageFill", 1.0f, "DataManager");
inline constexpr StoredKey GameoverUnlockLastBarFill =
    Float("gameoverUnlockLastBarFill", 0.0f, "DataManager");
inline constexpr StoredKey NowCurrentUnlockVehicle = Int("NowCurrentUnlockVehicle", 0, "DataManager");
inline constexpr StoredKey NowCurrentUnlockTanker = Int("NowCurrentUnlockTanker", 0, "DataManager");
inline constexpr StoredKey CheckUnlockInGameOver = Int("CheckUnlockInGameOver", 0, "DataManager");
inline constexpr StoredKey SelectionTruckOrTanker = Int("SelectionTruckOrTanker", 0, "DataManager");
inline constexpr StoredKey NowTurnTruckOrTanker = Int("NowTurnTruckOrTanker", 0, "DataManager");
inline constexpr StoredKey RewardString = String("R", "Empty", "DataManager");
inline constexpr StoredKey FreeCash = Int("FreeCash", 0, "DataManager");
inline constexpr StoredKey RewardedRestart = Int("RewardedRestart", 0, "DataManager");

// ---- read and written directly, outside DataManager ----
inline constexpr StoredKey CheckFirstTimeOpenApp = Int("CheckFirstTimeOpenApp", 0, "Splash");
inline constexpr StoredKey CheckFirstTime = Int("CheckFirstTime", 0, "LoadingSimple");
inline constexpr StoredKey FirstTime = Int("FirstTime", 0, "gamestarter");
inline constexpr StoredKey isRandomPlaneTry =
    Int("isRandomPlaneTry", 0, "DataManager (0 at start), garage, results");
inline constexpr StoredKey SavePreviousPlaneValue =
    Int("SavePreviousPlaneValue", 0, "try-truck offer, results");
inline constexpr StoredKey Props = Int("Props", 0, "randomprops");
inline constexpr StoredKey Weather = Int("Weather", 1, "WeatherManager");
inline constexpr StoredKey Particels = Int("Particels", 0, "WeatherManager, sound");
inline constexpr StoredKey DayNight = Int("DayNight", 0, "vehicle lights (never written)");
inline constexpr StoredKey VehicleSkin = Int("Vehicle", 0, "camera changer (never written)");
inline constexpr StoredKey GamePlayHandPref = Int("GamePlayHandPref", 0, "main menu");
inline constexpr StoredKey PrivacyHandPref = Int("PrivacyHandPref", 0, "main menu");
inline constexpr StoredKey RateNow = Int("RateNow", 0, "rating prompt");
inline constexpr StoredKey Consent_isPersonalized = Int("Consent_isPersonalized", 0, "consent");
inline constexpr StoredKey Consent_isEurArea = Int("Consent_isEurArea", 0, "consent");
inline constexpr StoredKey MY_REWARD_KEY = Int("MY_REWARD_KEY", 0, "daily reward");
inline constexpr StoredKey Truck9Count = Int("Truck9Count", 0, "card collection, garage");
inline constexpr StoredKey Truck10Count = Int("Truck10Count", 0, "card collection, garage");
inline constexpr StoredKey Tanker5Count = Int("Tanker5Count", 0, "card collection, garage");
inline constexpr StoredKey KeyBindings =
    String("KeyBindings", "", "key bindings (engine input; empty: the setting's table)");
inline constexpr StoredKey WindowWidth = Int("WindowWidth", 0, "desktop window (0: its first size)");
inline constexpr StoredKey WindowHeight = Int("WindowHeight", 0, "desktop window (0: its first size)");
inline constexpr StoredKey WindowFullscreen = Int("WindowFullscreen", 0, "desktop window");
// Also "Privacy", "RateUs" and "TotalEarning" are written directly (main menu, rating prompt,
// currency label): see their DataManager rows above.

// ---- numbered families ----
inline constexpr StoredKeyFamily LevelStar{"LevelStar",     0, 19,
                                           StoredType::Int, 0, "DataManager (-1 at first launch), results"};
inline constexpr StoredKeyFamily LevelStarParking{
    "LevelStarParking", 0, 9, StoredType::Int, 0, "DataManager (-1 at first launch), results"};
inline constexpr StoredKeyFamily Vehicle{"Vehicle",       1, 10,
                                         StoredType::Int, 0, "DataManager, garage, cards, results"};
inline constexpr StoredKeyFamily TruckVideoNum{"TruckVideoNum", 0, 9,
                                               StoredType::Int, 0, "DataManager, garage"};
inline constexpr StoredKeyFamily Tanker{"Tanker",        1, 5,
                                        StoredType::Int, 0, "DataManager, garage, cards, results"};
inline constexpr StoredKeyFamily TankerVideoNum{"TankerVideoNum", 0, 4,
                                                StoredType::Int,  0, "DataManager, garage"};
inline constexpr StoredKeyFamily FreeModeMission{"FreeModeMission", 0, 4,
                                                 StoredType::Int,   0, "DataManager, free mode"};
// Per-card collected flags: one key per card, named on the card object (card collection).

}  // namespace keys

// The tables above as lists, for tools and for the check that no two rows share a key.
std::span<const StoredKey> StoredKeys();
std::span<const StoredKeyFamily> StoredKeyFamilies();
// The row of a key, or null; a numbered key ("LevelStar3") finds its family's row as a
// key of its own, with the family's type and missing value.
const StoredKey* FindStoredKey(std::string_view key);

}  // namespace game
