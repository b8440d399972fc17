#include "game/ui/Typing.h"

#include <cmath>

#include "engine/time.h"

namespace game {

namespace {
// The byte length of the first `n` characters: a UTF-8 sequence is never cut in two.
size_t Prefix(const std::string& s, size_t n) {
  size_t bytes = 0;
  for (size_t k = 0; k < n && bytes < s.size(); ++k) {
    ++bytes;
    while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80)
      ++bytes;
  }
  return bytes;
}
size_t Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

engine::Text* Typing::Target() {
  if (!textComp) textComp = GetComponent<engine::Text>();
  return textComp.get();
}

void Typing::Typer(std::string msg, float startTime) {
  message = std::move(msg);
  startdelay = startTime;
  StopAllRoutines();
  StartRoutine(TypeIn());
}

void Typing::TypeOut() {
  StopAllRoutines();
  StartRoutine(TypeOutRoutine());
}

void Typing::ClearText() {
  StartRoutine(ClearRoutine());
}

engine::Routine Typing::TypeIn() {
  if (startdelay > 0) co_await engine::Wait(startdelay);
  co_await Steps(Characters(message), true);
}

engine::Routine Typing::TypeOutRoutine() {
  co_await Steps(Characters(message), false);
}

// Step k is due k x typingDelay after the start, counted on the game clock: a delay shorter
// than a frame shows several characters in one frame instead of one a frame.
engine::Routine Typing::Steps(size_t count, bool growing) {
  double elapsed = 0;
  size_t shown = static_cast<size_t>(-1);
  while (true) {
    size_t due = typingDelay > 0 ? static_cast<size_t>(std::floor(elapsed / typingDelay + 1e-4)) : count;
    if (due > count) due = count;
    if (due != shown) {
      shown = due;
      size_t chars = growing ? due : count - due;
      if (engine::Text* t = Target()) t->text(message.substr(0, Prefix(message, chars)));
    }
    if (due >= count) co_return;
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
}

engine::Routine Typing::ClearRoutine() {
  co_await engine::Wait(7);
  if (engine::Text* t = Target()) t->text("");
}

}  // namespace game
