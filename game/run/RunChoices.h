// The stored choices a run is built from, read once and clamped to what the scene holds:
// a missing or stray "CurrentVehicle", "CurrentTanker" or "CurrentLevel" must not index
// outside the truck, tanker or level lists.
#pragma once

namespace game {

enum class GameMode { Mission = 0, Free = 1, Parking = 2 };

struct RunChoices {
  GameMode mode = GameMode::Mission;
  int vehicle = 1;  // truck number 1..10
  int tanker = 0;   // tanker index 0..4
  int level = 1;    // 1-based level of the mode (1 in Free mode)
};

// Levels per mode: 20 Mission, 0 Free, 10 Parking.
int LevelCount(GameMode mode);
// Analytics and log names: "MissionMode", "FreeMode", "ParkingMode".
const char* ModeName(GameMode mode);

// Reads "Mode", "CurrentVehicle", "CurrentTanker" and "CurrentLevel" through the persistent
// state (the store itself without it) and clamps each into range; with `warn`, a value that
// had to be clamped is logged as a warning. Main thread; harmless to call again.
RunChoices ReadRunChoices(bool warn);

}  // namespace game
