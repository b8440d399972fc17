// Runs the actions wired to it each time its object is switched on.
#pragma once

#include "engine/object.h"
#include "engine/ui/signal.h"

namespace game {

class OnEnableEvent : public engine::Component {
 public:
  engine::Signal<> m_MyEvent;

 protected:
  void OnEnable() override { m_MyEvent.Invoke(); }
};

}  // namespace game
