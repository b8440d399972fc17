#include "game/world/randomprops.h"

#include "engine/prefs/prefs.h"
#include "game/state/StoredKeys.h"

namespace game {

void randomprops::Start() {
  int count = static_cast<int>(props.size());
  // Nothing to show, nothing to turn over.
  if (count == 0) return;
  std::string_view key = keys::Props.key;
  int n = engine::PlayerPrefs::GetInt(key, keys::Props.missingInt);
  // A stored turn past the end (or a broken one) starts the round again.
  if (n < 0 || n >= count) {
    engine::PlayerPrefs::SetInt(key, 0);
    n = 0;
  }
  for (int i = 0; i < count; ++i)
    if (props[static_cast<size_t>(i)]) props[static_cast<size_t>(i)]->SetActive(i == n);
  shown = n;
  engine::PlayerPrefs::SetInt(key, n + 1);
  engine::PlayerPrefs::Save();
}

}  // namespace game
