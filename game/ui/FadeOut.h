// A splash image that fades away when it starts: to transparent in `time` seconds (game
// time, on the image's renderer alpha), then switched off.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeOut : public engine::Component {
 public:
  engine::Handle<engine::Image> splashImage;
  float time = 1;

  void FadeInFun();   // the fade to opaque alone
  void FadeOutFun();  // the fade to transparent alone

 protected:
  void Start() override;
};

}  // namespace game
