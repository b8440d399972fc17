/*
 * Defines the shared handle that the class's Awake and OnDestroy maintain.
 */
#include "game/ui/OverlayCanvas.h"

namespace game {

engine::Handle<OverlayCanvas> OverlayCanvas::Instance;

}  // namespace game
