// The settings panel's keyboard page: a row per action with its two keys. Pressing a key
// button waits for the next key, which becomes that key of the action (Escape gives up,
// Backspace clears it; the key is taken before anything else sees it, so Escape here is no
// back key); Defaults puts the out-of-the-box table back. Every change is stored
// at once with the other settings, so the next launch plays with it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class KeyBindingsPage : public engine::Component {
 public:
  struct Row {
    engine::InputAction action;
    engine::Handle<engine::Text> keys[engine::Input::kMaxKeysPerAction];
  };
  std::vector<Row> rows;
  // Shown while a key is awaited.
  static constexpr const char* kWaitingText = "press a key";

  // Starts waiting for the key in `slot` of `action`.
  void Listen(engine::InputAction action, size_t slot);
  void Defaults();
  bool listening() const { return listening_; }
  // Writes the table into the rows' labels.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Take(engine::KeyCode key);
  void StopListening();
  bool listening_ = false;
  engine::InputAction action_ = engine::InputAction::kThrottle;
  size_t slot_ = 0;
};

}  // namespace game
