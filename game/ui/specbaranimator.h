// Fills a spec bar each time it is switched on: the bar's image fills to `fillAmount` in
// `fillAmount` seconds, so a fuller bar takes longer (0.7 fills in 0.7 s).
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class specbaranimator : public engine::Component {
 public:
  engine::Handle<engine::Image> img;  // the element's own when unset
  float fillAmount = 0;

  void movvv();

 protected:
  void OnEnable() override { movvv(); }
};

}  // namespace game
