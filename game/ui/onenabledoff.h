// Hides its object 1 s of game time after each switching on.
#pragma once

#include "engine/object.h"

namespace game {

class onenabledoff : public engine::Component {
 public:
  static constexpr float kSeconds = 1;

  void Wait() { gameObject()->SetActive(false); }

 protected:
  void OnEnable() override {
    // An earlier showing's pending hide would cut this one short.
    CancelInvoke("Wait");
    Invoke("Wait", kSeconds, [this] { Wait(); });
  }
};

}  // namespace game
