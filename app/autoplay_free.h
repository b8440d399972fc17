// Free roaming for the built-in player: it hunts the cards still lying in the free world.
#pragma once

namespace engine {
class ScriptContext;
}

namespace app {

// Drives to the cards of the free world that are still out there, the nearest first, until
// none is left or the unscaled clock reaches `until`; a card the autopilot cannot reach is
// left for another visit. Returns how many it collected.
int HuntCards(engine::ScriptContext& ctx, double until);

}  // namespace app
