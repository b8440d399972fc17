/*
 * Shows which listed missions are done and starts the one tapped. The done flags are read from the
 * preferences, one key per entry, and a start goes through the shared mission start.
 */
#include "game/freemode/freemodemission.h"

#include <algorithm>
#include <string>

#include "engine/prefs/prefs.h"
#include "game/freemode/FreeModeMissions.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
constexpr engine::Color kDoneTint{0.5f, 0.5f, 0.5f, 1};

template <class T>
T* At(const std::vector<engine::Handle<T>>& v, size_t i) {
  return i < v.size() ? v[i].get() : nullptr;
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void freemodemission::Start() {
  ShowEntries();
}

void freemodemission::ShowEntries() {
  // The longest list sets the loop; At gives null past the end of a shorter one, and that element
  // is skipped.
  size_t n = std::max({StartBtns.size(), RestartBtns.size(), Icons.size(), Tick.size()});
  for (size_t i = 0; i < n; ++i) {
    bool done = engine::PlayerPrefs::GetInt("FreeModeMission" + std::to_string(i), 0) == 1;
    SetActive(At(StartBtns, i), !done);
    SetActive(At(RestartBtns, i), done);
    if (engine::Image* icon = At(Icons, i)) icon->color(done ? kDoneTint : engine::Color::white());
    SetActive(At(Tick, i), done);
  }
}

void freemodemission::StartBtnFunction(int num) {
  PlayClickSound();
  // Entry 2 plays level 14 and is stored as 2; entry 7 is outside the table, so the last stored
  // level plays and -1 stores no entry.
  bool listed = num >= 0 && static_cast<size_t>(num) < kFreeModeMissionCount;
  int level = listed ? kFreeModeMissions[num].level : engine::PlayerPrefs::GetInt("CurrentLevel", 1);
  StartFreeModeMission(this, level, listed ? num : -1, "FreeMode_Pick_Mission", loadingSimp);
}

}  // namespace game
