// A splash image that fades in and back out when it starts: transparent, shown, to opaque in
// `time` seconds, and from 1.5 s after the start back to transparent in `time` seconds (game
// time, on the image's renderer alpha).
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeIn : public engine::Component {
 public:
  engine::Handle<engine::Image> splashImage;
  float time = 1;
  std::string loadLevel;  // kept for the scenes that set it; nothing is loaded

  void FadeInFun();  // the fade to opaque alone
  void FadeOut();    // the fade to transparent alone

 protected:
  void Start() override;
};

}  // namespace game
