/*
 * Lights one more object per timer step, with the index carrying the progress between calls.
 */
#include "game/ui/NeonFinish.h"

namespace game {

void NeonFinish::Start() {
  InvokeRepeating("velk", kFirstStep, kStep, [this] { velk(); });
}

void NeonFinish::velk() {
  if (i < static_cast<int>(neonObject.size())) {
    if (auto& light = neonObject[static_cast<size_t>(i)]) light->SetActive(true);
    ++i;
  } else {
    // The dark phase takes a step of its own, so three lights cycle in four steps, 0.6 s.
    i = 0;
    for (auto& light : neonObject)
      if (light) light->SetActive(false);
  }
}

}  // namespace game
