/*
 * Draws the calendar's state on the day cells and claim button, taking it afresh from the calendar
 * on each refresh. Claiming goes to the calendar first and then redraws.
 */
#include "game/menus/DailyRewardCalendar.h"

#include "kit/daily/DailyRewards.h"

namespace game {

int DailyRewardCalendar::TakenDays() const {
  if (!calendar || calendar->prizes.empty()) return 0;
  int next = calendar->NextIndex();
  if (calendar->CanClaim()) return next;
  // A next index of 0 with nothing to claim means the round has just ended: with seven prizes, all
  // seven stay ticked rather than none.
  return next == 0 ? static_cast<int>(calendar->prizes.size()) : next;
}

int DailyRewardCalendar::Claim() {
  int index = calendar ? calendar->Claim() : -1;
  Refresh();
  return index;
}

void DailyRewardCalendar::Refresh() {
  if (!calendar) return;
  bool canClaim = calendar->CanClaim() && !calendar->prizes.empty();
  int taken = TakenDays();
  for (size_t i = 0; i < days.size(); ++i) {
    int day = static_cast<int>(i);
    bool done = day < taken;
    bool today = canClaim && day == calendar->NextIndex();
    if (days[i].cell) days[i].cell->color(done ? takenColor : today ? todayColor : laterColor);
    if (days[i].tick) days[i].tick->SetActive(done);
  }
  if (claimButton) claimButton->interactable(canClaim);
  if (claimLabel) claimLabel->text(canClaim ? "Claim" : "Come back tomorrow");
}

}  // namespace game
