/*
 * Turns the four stored values into choices that are fit to use as list positions. ReadRunChoices
 * takes them from DataManager, or from the preferences when there is none, and passes them through
 * Clamped.
 */
#include "game/run/RunChoices.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/DataManager.h"

namespace game {

namespace {

constexpr int kTrucks = 10;
constexpr int kTankers = 5;

int Clamped(const char* key, int value, int lo, int hi, bool warn) {
  int v = std::clamp(value, lo, hi);
  if (v != value && warn)
    engine::Log::Warning(std::string("Run set-up: stored \"") + key + "\" " + std::to_string(value) +
                         " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                         std::to_string(v));
  return v;
}

}  // namespace

int LevelCount(GameMode mode) {
  switch (mode) {
    case GameMode::Mission: return 20;
    case GameMode::Parking: return 10;
    case GameMode::Free: return 0;
  }
  return 0;
}

const char* ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Mission: return "MissionMode";
    case GameMode::Free: return "FreeMode";
    case GameMode::Parking: return "ParkingMode";
  }
  return "MissionMode";
}

RunChoices ReadRunChoices(bool warn) {
  int mode, vehicle, tanker, level;
  if (DataManager* dm = DataManager::Instance.get()) {
    mode = dm->ModeGetSet();
    vehicle = dm->CurrentVehicleGetSet();
    tanker = dm->CurrentTankerGetSet();
    level = dm->CurrentLevelGetSet();
  } else {
    mode = engine::PlayerPrefs::GetInt("Mode", 0);
    vehicle = engine::PlayerPrefs::GetInt("CurrentVehicle", 0);
    tanker = engine::PlayerPrefs::GetInt("CurrentTanker", 0);
    level = engine::PlayerPrefs::GetInt("CurrentLevel", 1);
  }
  RunChoices c;
  // The mode comes first because it sets the level limit, and its clamp keeps the cast within the
  // enum. A stored mode 7 becomes 2, Parking, and level 15 then becomes 10.
  c.mode = static_cast<GameMode>(Clamped("Mode", mode, 0, 2, warn));
  c.vehicle = Clamped("CurrentVehicle", vehicle, 1, kTrucks, warn);
  c.tanker = Clamped("CurrentTanker", tanker, 0, kTankers - 1, warn);
  int levels = LevelCount(c.mode);
  // Free mode has no levels, and std::clamp requires a low bound no greater than the high one,
  // which 1..0 would break. The level is therefore only kept from being negative.
  c.level = levels > 0 ? Clamped("CurrentLevel", level, 1, levels, warn) : std::max(level, 0);
  return c;
}

}  // namespace game
