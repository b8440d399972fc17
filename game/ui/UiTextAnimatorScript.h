// A typewriter text: each time its element is switched on, the text it holds becomes the
// story and types in one character every 0.03 s of game time, with the typing sound. The
// characters land on a schedule from the switching on (character k at k x 0.03 s), not as
// a chain of waits, so a frame's rounding never adds up: 40 characters take 1.2 s at any
// frame rate. It stands still while the game is paused (time scale 0).
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class UiTextAnimatorScript : public engine::Component {
 public:
  static constexpr float kSecondsPerCharacter = 0.03f;

  engine::Handle<engine::Text> txt;  // the element's text (its own when unset)
  std::string story;

  // Switches the element off.
  void TextOff();
  // Characters shown so far.
  size_t shown() const { return shown_; }
  bool typing() const { return shown_ < story.size(); }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  double elapsed_ = 0;
  size_t shown_ = 0;
};

}  // namespace game
