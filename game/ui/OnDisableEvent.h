// Runs the actions wired to it each time its object is switched off.
#pragma once

#include "engine/object.h"
#include "engine/ui/signal.h"

namespace game {

class OnDisableEvent : public engine::Component {
 public:
  engine::Signal<> m_MyEvent;

 protected:
  void OnDisable() override { m_MyEvent.Invoke(); }
};

}  // namespace game
