#include "game/state/KeyBindingsPage.h"

#include <algorithm>

#include "engine/ui/navigation.h"
#include "game/state/SoundManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;

void KeyBindingsPage::Listen(engine::InputAction action, size_t slot) {
  PlayClickSound();
  if (slot >= Input::kMaxKeysPerAction) return;
  Refresh();
  listening_ = true;
  action_ = action;
  slot_ = slot;
  // From the next frame (the Return that pressed this button is no answer); the arrows and
  // Return are keys to bind now, not moves through the panel.
  engine::Handle<KeyBindingsPage> self = this;
  engine::UiNavigation::TakeNextKey([self](KeyCode k) {
    if (self) self->Take(k);
  });
  for (Row& r : rows)
    if (r.action == action && r.keys[slot]) r.keys[slot]->text(kWaitingText);
}

void KeyBindingsPage::Defaults() {
  PlayClickSound();
  StopListening();
  Input::ResetBindings();
  Refresh();
}

void KeyBindingsPage::Refresh() {
  for (Row& r : rows) {
    std::vector<KeyCode> keys = Input::KeysOf(r.action);
    for (size_t i = 0; i < Input::kMaxKeysPerAction; ++i)
      if (r.keys[i]) r.keys[i]->text(i < keys.size() ? Input::KeyName(keys[i]) : "-");
  }
}

void KeyBindingsPage::OnEnable() {
  Refresh();
}

void KeyBindingsPage::OnDisable() {
  StopListening();
}

void KeyBindingsPage::StopListening() {
  if (listening_) engine::UiNavigation::TakeNextKey(nullptr);
  listening_ = false;
}

void KeyBindingsPage::Take(KeyCode pressed) {
  if (!listening_) return;
  listening_ = false;
  if (pressed != KeyCode::kEscape) {
    std::vector<KeyCode> keys = Input::KeysOf(action_);
    if (pressed == KeyCode::kBackspace) {
      if (slot_ < keys.size()) keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(slot_));
    } else {
      // A key already in the other slot moves here.
      std::erase(keys, pressed);
      if (slot_ < keys.size())
        keys[slot_] = pressed;
      else
        keys.push_back(pressed);
    }
    Input::Bind(action_, keys);
  }
  Refresh();
}

}  // namespace game
