// A short-lived HUD effect (the hit flash, the coin gain): it switches itself off a moment
// after it is shown.
#pragma once

#include "engine/object.h"

namespace game {

class AutoHide : public engine::Component {
 public:
  float seconds = 0.6f;

 protected:
  void OnEnable() override {
    CancelInvoke("Hide");
    Invoke("Hide", seconds, [this] { gameObject()->SetActive(false); });
  }
};

}  // namespace game
