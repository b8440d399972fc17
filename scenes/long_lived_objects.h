// The objects that live for the whole run, created by the first scene's builder.
#pragma once

namespace scenes {

// Creates them in the scene being built; each keeps itself alive across scene loads.
void BuildLongLivedObjects();

}  // namespace scenes
