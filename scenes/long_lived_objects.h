// The objects that live for the whole run, created by the first scene's builder.
#pragma once

namespace scenes {

// Which ad adapters the hub gets: the game's (the AdMob adapter over the simulated SDK), or
// the recording test doubles that only trace what the hub asked for (the hub's own tests).
enum class AdNetworks { kGame, kRecording };

// Creates them in the scene being built; each keeps itself alive across scene loads.
void BuildLongLivedObjects(AdNetworks networks = AdNetworks::kGame);

}  // namespace scenes
