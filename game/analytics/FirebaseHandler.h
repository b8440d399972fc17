// Firebase start-up, its two remote values and its events.
#pragma once

#include "engine/object.h"

namespace game {

class FirebaseHandler : public engine::Component {
 public:
  static engine::Handle<FirebaseHandler> Instance;
  // The remote values, read once per launch after a successful fetch.
  static bool variationB;
  static float adTimer;  // seconds
};

}  // namespace game
