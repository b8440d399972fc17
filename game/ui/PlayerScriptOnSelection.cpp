/*
 * Shows one tanker model by hiding them all before the index is checked, so -1 simply clears the
 * display.
 */
#include "game/ui/PlayerScriptOnSelection.h"

namespace game {

void PlayerScriptOnSelection::TankerOn(int t) {
  TankerOff();
  if (t >= 0 && t < static_cast<int>(Tankers.size()))
    if (auto& model = Tankers[static_cast<size_t>(t)]) model->SetActive(true);
}

void PlayerScriptOnSelection::TankerOff() {
  for (auto& model : Tankers)
    if (model) model->SetActive(false);
}

}  // namespace game
