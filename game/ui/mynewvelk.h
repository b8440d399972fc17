// A marker the menus' art carries; it does nothing by itself.
#pragma once

#include "engine/object.h"

namespace game {

class mynewvelk : public engine::Component {
 public:
  bool isMenu = false;
};

}  // namespace game
