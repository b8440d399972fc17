// A rock fall: when the truck reaches the trigger, one stone drops from the hillside onto
// the road ahead (at `stoneInstPos`) and stays there as an obstacle. The last stone of the
// list is the big one the level keeps for its scenery: it is never dropped.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace game {

class stonefalltrigger : public engine::Component {
 public:
  std::vector<engine::PrefabFactory> stonePrefab;
  engine::Handle<engine::GameObject> stoneInstPos;
  // The stone it dropped (null before).
  engine::Handle<engine::GameObject> dropped;

  // Which stone a fall drops: uniformly 0..count-2; 0 for a list of one (or none).
  static int ChooseStone(int count);

 protected:
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
