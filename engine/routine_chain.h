// Internal: the state of one started routine and the children it is awaiting.
#pragma once

#include <cstdint>

#include "engine/routine.h"

namespace engine {

class Component;
class GameObject;

struct RoutineChain {
  uint64_t id = 0;
  Component* owner = nullptr;
  GameObject* object = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine, the one that waits
  WaitState wait;
  uint64_t fixedMark = 0;
  bool alive = true;
  bool finished = false;
};

}  // namespace engine
