// The try-a-truck roll on the results screen's and the HUD's offer panels: the trucks flash by
// three times, stop at the first one not owned, then one is drawn for a single run.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class AudioSource;
}

namespace game {

class DataManager;

class RandomTryTruckScript : public engine::Component {
 public:
  // One display entry per truck, in truck order (entry i is truck i + 1).
  std::vector<engine::Handle<engine::GameObject>> PlaneRend;
  std::vector<engine::Handle<engine::GameObject>> PlaneList;  // the working list
  engine::Handle<engine::GameObject> driveBtn, randomButton;
  engine::Handle<engine::AudioSource> AudioS;  // the rolling sound
  int unLockPlane = 0;
  engine::Handle<DataManager> DataMangr;

  void DriveBtn();
  // The display entry the draw picks for a working list of `count` entries, with `entries`
  // display entries in all: 3 <= a < count - 1, or 3 (within the display) when that range is empty.
  static int Draw(int count, int entries);

 protected:
  void OnEnable() override;

 private:
  engine::Routine Roll();
};

}  // namespace game
