// The daily-reward panel's face: one cell per prize of the calendar, the days already taken
// ticked, today's prize lit while it can be claimed, and the claim button.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace kit {
class DailyRewards;
}

namespace game {

class DailyRewardCalendar : public engine::Component {
 public:
  engine::Handle<kit::DailyRewards> calendar;
  struct Day {
    engine::Handle<engine::Image> cell;
    engine::Handle<engine::GameObject> tick;
  };
  std::vector<Day> days;  // one per prize, in order
  engine::Handle<engine::Button> claimButton;
  engine::Handle<engine::Text> claimLabel;

  engine::Color takenColor{0.18f, 0.36f, 0.24f, 1}, todayColor{0.8f, 0.36f, 0.06f, 1},
      laterColor{0.2f, 0.23f, 0.3f, 1};

  // Claims today's prize (the calendar tells its listeners); the index, or -1 when there
  // was nothing to claim.
  int Claim();
  void Refresh();
  // Days of the current round already taken (all of them once the last day of a round is
  // taken, until the next day begins).
  int TakenDays() const;

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace game
