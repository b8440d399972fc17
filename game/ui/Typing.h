// A typewriter line: `Typer` sets the message and, after `startdelay` seconds, shows its
// first 0, 1, 2, ... characters, one step every `typingDelay` seconds of game time (it stands
// still while the game is paused). Typing out takes the characters away at the same pace;
// clearing empties the text 7 s after it is asked for.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"

namespace game {

class Typing : public engine::Component {
 public:
  std::string message = "Hello World";
  engine::Handle<engine::Text> textComp;  // the element's own when unset
  float startdelay = 2;
  float typingDelay = 0.001f;

  void Typer(std::string msg, float startTime);
  void TypeOut();
  void ClearText();

 private:
  engine::Text* Target();
  engine::Routine TypeIn();
  engine::Routine TypeOutRoutine();
  engine::Routine ClearRoutine();
  // Shows `steps(k)` characters at step k, one step per typingDelay, until `last` is shown.
  engine::Routine Steps(size_t count, bool growing);
};

}  // namespace game
