// The three vehicles that only cards unlock, with the keys their count and lock live in.
#pragma once

#include <cstddef>

namespace game {

struct CardVehicle {
  int truckNo;            // the world cards' `TruckNo`
  const char* countKey;   // cards collected so far
  const char* unlockKey;  // 1 once the vehicle is owned
};

inline constexpr CardVehicle kCardVehicles[] = {
    {9, "Truck9Count", "Vehicle9"},
    {10, "Truck10Count", "Vehicle10"},
    {15, "Tanker5Count", "Tanker5"},
};

// A vehicle whose five cards are all in but whose lock stayed on (the scene was left during
// the unlock sequence) is given now; true when the lock key was changed.
bool RepairCardUnlock(const char* countKey, const char* unlockKey);
// The same for all three card vehicles.
void RepairCardUnlocks();

}  // namespace game
