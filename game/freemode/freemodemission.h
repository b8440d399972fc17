// The list panel of free mode's five missions: a start button per mission not yet done, a
// restart button, a grey icon and a tick per mission done. Either button plays the mission
// and remembers its entry in "FreeModeMissionNo", the entry a completion marks done.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class freemodemission : public engine::Component {
 public:
  // One entry per mission index (0..4).
  std::vector<engine::Handle<engine::GameObject>> StartBtns, RestartBtns, Tick;
  std::vector<engine::Handle<engine::Image>> Icons;
  engine::Handle<engine::GameObject> loadingSimp;

  // The start and restart buttons of entry `num`; an entry out of the table plays the level
  // stored last.
  void StartBtnFunction(int num);
  // Shows every entry's done state as stored (the panel does it when it starts).
  void ShowEntries();

 protected:
  void Start() override;
};

}  // namespace game
