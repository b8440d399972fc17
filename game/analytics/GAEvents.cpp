/*
 * Initialises the GameAnalytics SDK when the component starts and sends a fixed test event on
 * request.
 */
#include "game/analytics/GAEvents.h"

#include "sdk/analytics/GameAnalytics.h"

namespace game {

void GAEvents::Start() {
  sdk::GameAnalytics::Initialize();
}

void GAEvents::EventTest() {
  sdk::GameAnalytics::NewDesignEvent("GA Is Working Properly");
}

}  // namespace game
