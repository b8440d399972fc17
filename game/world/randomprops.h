// A set of props of which each run shows one, in turn ("Props" keeps whose turn it is):
// the market stalls one run, the roadworks the next.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

class randomprops : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> props;
  int shown = -1;  // the prop this run shows; -1 for none

 protected:
  void Start() override;
};

}  // namespace game
