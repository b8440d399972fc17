// Puts its object back where it stood when it woke, every time it is switched on (a prop
// a cutscene moves about starts each showing from its place).
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class jeeponenabled : public engine::Component {
 public:
  engine::Vector3 pos{};

 protected:
  void Awake() override { pos = transform()->position(); }
  void OnEnable() override { transform()->position(pos); }
};

}  // namespace game
