// Empties its image's fill each time it is switched on, so a filling animation on the same
// element starts from nothing.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class myfade : public engine::Component {
 public:
  engine::Handle<engine::Image> img;
  float fillAmount = 0;

 protected:
  void OnEnable() override {
    img = GetComponent<engine::Image>();
    if (img) img->fillAmount(0);
  }
};

}  // namespace game
