// Takes its object away after `time` seconds of game time: switched off (`justfalse`) or
// destroyed for good. It counts from the object's start, or with `ifcodeinOnenable` from
// every switching on instead.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

namespace game {

class ObjectOff : public engine::Component {
 public:
  float time = 3;
  bool justfalse = false;
  bool ifcodeinOnenable = false;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  engine::Routine Off();
};

}  // namespace game
