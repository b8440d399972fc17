// Free mode's five short missions: Mission-mode levels played from free roaming, each with
// the title and the reward its offers show, and the icon the HUD panels use for it.
#pragma once

#include <cstddef>
#include <string>

#include "engine/object.h"

namespace game {

struct FreeModeMissionRow {
  int index;           // the list panel's entry and the "FreeModeMission" + index key
  int level;           // the Mission-mode level played
  const char* title;   // the random offer's title
  const char* reward;  // the displayed reward: the level's three-star earning
  int icon;            // the HUD panels' icon entry
};

inline constexpr FreeModeMissionRow kFreeModeMissions[] = {
    {0, 8, "DILIVER PETROL TO TRACTOR", "4000", 0},     {1, 13, "DILIVER PETROL TO PETROL PUMP", "6500", 1},
    {2, 14, "DETACH AND REPAIR YOUR TRUCK", "7000", 2}, {3, 6, "RESCUE ACCIDENTAL TANKER", "3000", 3},
    {4, 19, "DILIVER PETROL TO AIRPORT", "9500", 4},
};
inline constexpr size_t kFreeModeMissionCount = std::size(kFreeModeMissions);
static_assert(kFreeModeMissionCount == 5);

// The zone panel's icon entry for the level a zone plays; a level of no mission shows the
// last entry.
int FreeModeIconOfLevel(int level);

// The one way into a free-mode mission, shared by the zones, the random offer and the list
// panel: the stored hand-over ("CurrentLevel" = level, "Mode" 0, "FreeModetoMission" 1),
// the screen fading in over 0.5 s and, 0.4 s later on `owner`'s clock, the random ad break
// stopped, the interstitial of `placementName` asked for, the loading panel shown and the
// gameplay scene reloaded, `loadingPanel` shown over it. `listIndex` 0..4 (the list panel)
// is also stored as "FreeModeMissionNo"; -1 leaves it. A second call while the first is on
// its way does nothing and returns false (a double tap starts one load and one interstitial
// request).
bool StartFreeModeMission(engine::Component* owner, int level, int listIndex,
                          const std::string& placementName, engine::Handle<engine::GameObject> loadingPanel);

}  // namespace game
