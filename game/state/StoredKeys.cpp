/*
 * Answers what is known about a preference key. Fixed keys come from a constant table; numbered
 * ones are matched against prefix families and turned into rows on demand. FindStoredKey tries the
 * fixed table first, so an exact name wins over a family. The rows it makes for numbered keys are
 * kept in static containers without a lock, so callers must not run it on two threads at once.
 */
#include "game/state/StoredKeys.h"

#include <cctype>
#include <deque>

namespace game {

namespace {
// A key declared in the header but not listed here is not found by FindStoredKey.
constexpr StoredKey kKeys[] = {
    keys::Privacy,
    keys::RateUs,
    keys::TotalEarning,
    keys::Sound,
    keys::Music,
    keys::CarControls,
    keys::Quality,
    keys::Shadow,
    keys::CheckMenuOrVehicleSelc,
    keys::ActiveCheck,
    keys::ActiveCheckTanker,
    keys::FirstTimeGotoGameplay,
    keys::CurrentVehicle,
    keys::CurrentTanker,
    keys::Mode,
    keys::FreeModeUnlock,
    keys::FreeModeUnlockVideoNum,
    keys::ParkingModeUnlock,
    keys::ParkingModeUnlockVideoNum,
    keys::UnlockLevel,
    keys::UnlockLevelParking,
    keys::CurrentLevel,
    keys::Stars,
    keys::GPCoins,
    keys::GameOverStatus,
    keys::LevelEarning,
    keys::Time,
    keys::FreeModetoMission,
    keys::FreeModeMissionNo,
    keys::CheckAllLevelComplete,
    keys::CheckAllLevelsCompleteParking,
    keys::CheckLevelCompleteNum,
    keys::RepeatcomUnlockPercentage,
    keys::GameoverUnlockLastPercentage,
    keys::GameoverUnlockLastImageFill,
    keys::GameoverUnlockLastBarFill,
    keys::NowCurrentUnlockVehicle,
    keys::NowCurrentUnlockTanker,
    keys::CheckUnlockInGameOver,
    keys::SelectionTruckOrTanker,
    keys::NowTurnTruckOrTanker,
    keys::RewardString,
    keys::FreeCash,
    keys::RewardedRestart,
    keys::CheckFirstTimeOpenApp,
    keys::CheckFirstTime,
    keys::FirstTime,
    keys::isRandomPlaneTry,
    keys::SavePreviousPlaneValue,
    keys::Props,
    keys::Weather,
    keys::Particels,
    keys::DayNight,
    keys::VehicleSkin,
    keys::GamePlayHandPref,
    keys::PrivacyHandPref,
    keys::RateNow,
    keys::Consent_isPersonalized,
    keys::Consent_isEurArea,
    keys::MY_REWARD_KEY,
    keys::Truck9Count,
    keys::Truck10Count,
    keys::Tanker5Count,
    keys::KeyBindings,
    keys::WindowWidth,
    keys::WindowHeight,
    keys::WindowFullscreen,
};
// Tanker and TankerVideoNum share a beginning, yet their order does not matter: for
// "TankerVideoNum2" the Tanker family is left with "VideoNum2", which is too long to be its
// number.
constexpr StoredKeyFamily kFamilies[] = {keys::LevelStar,      keys::LevelStarParking, keys::Vehicle,
                                         keys::TruckVideoNum,  keys::Tanker,           keys::TankerVideoNum,
                                         keys::FreeModeMission};
}  // namespace

std::span<const StoredKey> StoredKeys() {
  return kKeys;
}
std::span<const StoredKeyFamily> StoredKeyFamilies() {
  return kFamilies;
}

const StoredKey* FindStoredKey(std::string_view key) {
  for (const StoredKey& row : kKeys)
    if (row.key == key) return &row;
  for (const StoredKeyFamily& f : kFamilies) {
    if (!key.starts_with(f.prefix) || key.size() == f.prefix.size()) continue;
    std::string_view digits = key.substr(f.prefix.size());
    // At most three digits: "LevelStarParking0" is no "LevelStar" key, and nothing overflows.
    if (digits.size() > 3) continue;
    // "LevelStar12" gives 1, then 1 * 10 + 2 = 12, inside 0..19; "LevelStar20" falls outside and
    // is turned down.
    int n = 0;
    bool number = true;
    for (char ch : digits) {
      // The cast is needed because isdigit is undefined for negative char values.
      if (!std::isdigit(static_cast<unsigned char>(ch))) {
        number = false;
        break;
      }
      n = n * 10 + (ch - '0');
    }
    // Moves on instead of giving up, since a later family may still fit.
    if (!number || n < f.first || n > f.last) continue;
    // Rows handed out for numbered keys live as long as the program, one per key asked for.
    static std::deque<std::string> names;
    // A deque leaves its elements in place when it grows at the end, so the pointers returned and
    // the views into names stay valid.
    static std::deque<StoredKey> rows;
    for (const StoredKey& r : rows)
      if (r.key == key) return &r;
    names.emplace_back(key);
    // The row views the stored copy, not the caller's text, which may be gone after the call.
    rows.push_back({names.back(), f.type, f.missingInt, 0, {}, f.owner});
    return &rows.back();
  }
  return nullptr;
}

}  // namespace game
