// The finish's chase lights: from 0.5 s after start, every 0.15 s of game time the next
// light comes on; when all are on, the next step puts every light out and the chase begins
// again (three lights: 1, 1-2, 1-2-3, dark, 1, ...).
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class NeonFinish : public engine::Component {
 public:
  static constexpr float kFirstStep = 0.5f;
  static constexpr float kStep = 0.15f;

  std::vector<engine::Handle<engine::GameObject>> neonObject;
  int i = 0;

  void velk();

 protected:
  void Start() override;
};

}  // namespace game
