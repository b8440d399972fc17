/*
 * Scrolls a texture by computing its offset from the elapsed time each frame, not by adding steps,
 * so the frame rate cannot change the speed.
 */
#include "game/run/doomoffset.h"

#include "engine/log.h"
#include "engine/render/visual.h"
#include "engine/time.h"

namespace game {

void doomoffset::Start() {
  startedAt_ = engine::Time::time();
  for (auto* visual : gameObject()->GetComponents<engine::Visual>())
    if (visual->material) {
      waterMaterial = visual->material;
      break;
    }
  if (!waterMaterial)
    engine::Log::Warning("doomoffset: \"" + gameObject()->name() + "\" has no material to scroll");
}

void doomoffset::Update() {
  // At 0.5 repeats per second, 3 s give 1.5.
  if (waterMaterial)
    waterMaterial->mainTextureOffset = {(engine::Time::time() - startedAt_) * scrollSpeed, 0};
}

}  // namespace game
