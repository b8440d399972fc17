#include "game/ui/UiTextAnimatorScript.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
// A character's whole bytes: never cut a UTF-8 sequence in two.
size_t WholeCharacters(const std::string& s, size_t bytes) {
  while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) ++bytes;
  return bytes;
}
}  // namespace

void UiTextAnimatorScript::OnEnable() {
  if (!txt) txt = GetComponent<engine::Text>();
  if (!txt) return;
  story = txt->text();
  txt->text("");
  elapsed_ = 0;
  shown_ = 0;
}

void UiTextAnimatorScript::Update() {
  if (!txt || shown_ >= story.size()) return;
  elapsed_ += engine::Time::deltaTime();
  // Due by now: character k at k x 0.03 s (a hair of slack for the clock's rounding).
  size_t due = static_cast<size_t>(std::floor(elapsed_ / kSecondsPerCharacter + 1e-4));
  size_t count = 0, bytes = 0;
  while (bytes < story.size() && count < due) {
    bytes = WholeCharacters(story, bytes + 1);
    ++count;
  }
  bytes = std::min(bytes, story.size());
  if (bytes <= shown_) return;
  shown_ = bytes;
  txt->text(story.substr(0, shown_));
  if (auto sm = SoundManager::instance) sm->PlayTypingSound();
}

void UiTextAnimatorScript::TextOff() { gameObject()->SetActive(false); }

}  // namespace game
